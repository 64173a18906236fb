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

// A blank record with fields written at their positions: the return fixtures below show exactly
// which columns the reader is expected to use.
QByteArray Registro(int largura, std::initializer_list<std::pair<int, const char*>> campos) {
    QByteArray r(largura, ' ');
    for (const auto& [pos, texto] : campos) r.replace(pos - 1, int(qstrlen(texto)), texto);
    return r;
}

}  // namespace

TEST(Cnab, RemessasIdenticasAoGolden) {
    struct { int banco; TLayoutCnab layout; const char* arquivo; } casos[] = {
        {bcoBancoDoBrasil, TLayoutCnab::c240, "platform/remessa240_bb.txt"},
        {bcoSicoob, TLayoutCnab::c240, "platform/remessa240_sicoob.txt"},
        {bcoBradesco, TLayoutCnab::c400, "platform/remessa400_bradesco.txt"},
        {bcoItau, TLayoutCnab::c400, "platform/remessa400_itau.txt"},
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

TEST(Cnab, Remessa400SantanderSomaNoTrailer) {
    TRemessa r = Remessa(bcoSantander);
    r.Conta.Agencia = "3333"; r.Conta.Conta = "13000123"; r.Conta.Carteira = "101";
    r.Conta.CodigoTransmissao = "33330123456789012345";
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
    EXPECT_EQ(Mensagem([&] { GeraRemessa240(Remessa(bcoItau)); }), "Layout CNAB 240 não disponível para o banco 341!");
    EXPECT_EQ(Mensagem([&] { GeraRemessa400(Remessa(bcoSicoob)); }), "Layout CNAB 400 não disponível para o banco 756!");
    r = Remessa(bcoBancoDoBrasil);
    r.Conta.CodigoCedente = "0500";
    EXPECT_EQ(Mensagem([&] { GeraRemessa400(r); }), "O arquivo CNAB 400 do Banco do Brasil exige convênio de 7 dígitos!");
}

namespace {
QByteArray Retorno240(const QList<QByteArray>& meio) {
    QByteArray f = Registro(240, {{1, "0010000"}, {8, "0"}, {143, "2"}, {144, "23122025"}}) + "\r\n";
    f += Registro(240, {{1, "0010001"}, {8, "1"}}) + "\r\n";
    for (const QByteArray& m : meio) f += m + "\r\n";
    f += Registro(240, {{1, "0010001"}, {8, "5"}}) + "\r\n";
    f += Registro(240, {{1, "0019999"}, {8, "9"}}) + "\r\n";
    return f;
}
const QByteArray kT = Registro(240, {{1, "0010001"}, {8, "3"}, {9, "00001"}, {14, "T"}, {16, "06"}, {38, "12345670000000123"},
                                     {59, "PV1234A"}, {74, "20012026"}, {82, "000000000123456"}, {199, "000000000000250"}});
const QByteArray kU = Registro(240, {{1, "0010001"}, {8, "3"}, {9, "00002"}, {14, "U"}, {16, "06"}, {18, "000000000001234"},
                                     {33, "000000000000000"}, {48, "000000000000000"}, {63, "000000000000000"},
                                     {78, "000000000124690"}, {93, "000000000124440"}, {108, "000000000000000"},
                                     {123, "000000000000000"}, {138, "21012026"}, {146, "22012026"}});
}  // namespace

TEST(Cnab, Retorno240LeSegmentosTeU) {
    QByteArray u2 = kU;
    u2.replace(15, 2, "02");
    u2.replace(77, 15, "000000000000000");
    QByteArray t2 = kT;
    t2.replace(15, 2, "02");
    const TRetorno r = LeRetorno(Retorno240({kT, kU, t2, u2}), QDate(2026, 3, 1));
    EXPECT_EQ(r.Layout, TLayoutCnab::c240);
    EXPECT_EQ(r.Banco, 1);
    EXPECT_EQ(r.DataArquivo, QDate(2025, 12, 23));
    ASSERT_EQ(r.Titulos.size(), 2);
    const TTituloRetorno& t = r.Titulos[0];
    EXPECT_EQ(t.NossoNumero, "12345670000000123");
    EXPECT_EQ(t.NumeroDocumento, "PV1234A");
    EXPECT_EQ(t.CodigoOcorrencia, "06");
    EXPECT_EQ(t.Ocorrencia, "Liquidação");
    EXPECT_TRUE(t.Liquidado);
    EXPECT_EQ(t.Vencimento, QDate(2026, 1, 20));
    EXPECT_DOUBLE_EQ(t.ValorTitulo, 1234.56);
    EXPECT_DOUBLE_EQ(t.ValorPago, 1246.90);
    EXPECT_DOUBLE_EQ(t.ValorLiquido, 1244.40);
    EXPECT_DOUBLE_EQ(t.Juros, 12.34);
    EXPECT_DOUBLE_EQ(t.Tarifa, 2.50);
    EXPECT_EQ(t.DataOcorrencia, QDate(2026, 1, 21));
    EXPECT_EQ(t.DataCredito, QDate(2026, 1, 22));
    EXPECT_EQ(r.Titulos[1].Ocorrencia, "Entrada confirmada");
    EXPECT_FALSE(r.Titulos[1].Liquidado);
    // LF-only line ends and a blank line at the end are read the same.
    QByteArray lf = Retorno240({kT, kU});
    lf.replace("\r\n", "\n");
    EXPECT_EQ(LeRetorno240(lf + "\n").Titulos.size(), 1);
}

TEST(Cnab, RetornoInvalidoNaoDevolveNada) {
    QByteArray naoNumerico = kU;
    naoNumerico.replace(80, 1, "X");
    QByteArray dataRuim = kU;
    dataRuim.replace(137, 8, "31022026");
    const QByteArray completo = Retorno240({kT, kU});
    struct { const char* nome; QByteArray arquivo; QString mensagem; } casos[] = {
        {"vazio", "", "Arquivo de retorno vazio!"},
        {"linha curta", Retorno240({kT, kU.left(239)}), "Arquivo de retorno inválido na linha 4: registro com 239 caracteres, esperados 240"},
        {"valor com letra", Retorno240({kT, naoNumerico}), "Arquivo de retorno inválido na linha 4: campo numérico com caracteres inválidos nas posições 78 a 92"},
        {"data impossível", Retorno240({kT, dataRuim}), "Arquivo de retorno inválido na linha 4: data inválida nas posições 138 a 145"},
        {"T sem U", Retorno240({kT}), "Arquivo de retorno inválido na linha 4: segmento T sem o segmento U"},
        {"truncado", completo.left(completo.size() - 242), "Arquivo de retorno incompleto: falta o registro final (trailer)!"},
        {"cortado no meio", completo.left(completo.size() - 100), "Arquivo de retorno inválido na linha 6: registro com 142 caracteres, esperados 240"},
        {"remessa no lugar do retorno", GeraRemessa240(Remessa(bcoBancoDoBrasil)),
         "Arquivo de retorno inválido na linha 1: o primeiro registro não é o cabeçalho de um arquivo de retorno"},
        {"outro tamanho", QByteArray(300, '0') + "\r\n", "Arquivo de retorno inválido na linha 1: registro com 300 caracteres, esperados 240 ou 400"},
    };
    for (const auto& c : casos) EXPECT_EQ(Mensagem([&] { LeRetorno(c.arquivo); }), c.mensagem) << c.nome;
}

TEST(Cnab, Retorno400PorBanco) {
    // Each bank's detail with the own number, the occurrence, the dates and the values where that
    // bank puts them; the common value block is the same for all.
    struct Caso {
        int banco;
        const char* tipo;
        std::initializer_list<std::pair<int, const char*>> nn;
        const char* nossoNumero;
        const char* digito;
        int posCredito;
        const char* ocorrencia;
        bool liquidado;
    };
    const Caso casos[] = {
        {237, "1", {{71, "000000001238"}}, "00000000123", "8", 296, "Liquidação normal", true},
        {341, "1", {{63, "00000123"}, {94, "4"}}, "00000123", "4", 296, "Liquidação normal", true},
        {1, "7", {{64, "12345670000000123"}}, "12345670000000123", "", 176, "Liquidação normal", true},
        {33, "1", {{63, "00001230"}}, "000000000123", "0", 296, "Liquidação", true},
        {756, "1", {{63, "000000000024"}}, "0000002", "4", 176, "Liquidação normal", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.banco);
        const QByteArray banco = QByteArray::number(c.banco).rightJustified(3, '0');
        QByteArray h = Registro(400, {{1, "02RETORNO01COBRANCA"}, {95, "231225"}, {395, "000001"}});
        h.replace(76, 3, banco);
        QByteArray d = Registro(400, {{109, "06"}, {111, "210126"}, {147, "200126"}, {153, "0000000123456"},
                                      {189, "0000000000000"}, {215, "0000000000000"}, {228, "0000000000000"},
                                      {241, "0000000000000"}, {254, "0000000124690"}, {267, "0000000001234"},
                                      {280, "0000000000000"}, {395, "000002"}});
        d.replace(0, 1, c.tipo);
        for (const auto& [pos, texto] : c.nn) d.replace(pos - 1, int(qstrlen(texto)), texto);
        d.replace(c.posCredito - 1, 6, "220126");
        if (c.banco != 756 && c.banco != 1) d.replace(175, 13, "0000000000250");
        if (c.banco == 1) d.replace(181, 7, "0000250");
        const QByteArray t = Registro(400, {{1, "9201"}, {395, "000003"}});
        const TRetorno r = LeRetorno(h + "\r\n" + d + "\r\n" + t + "\r\n", QDate(2026, 3, 1));
        EXPECT_EQ(r.Banco, c.banco);
        EXPECT_EQ(r.Layout, TLayoutCnab::c400);
        ASSERT_EQ(r.Titulos.size(), 1);
        const TTituloRetorno& x = r.Titulos[0];
        EXPECT_EQ(x.NossoNumero, c.nossoNumero);
        EXPECT_EQ(x.DigitoNossoNumero, c.digito);
        EXPECT_EQ(x.Ocorrencia, c.ocorrencia);
        EXPECT_EQ(x.Liquidado, c.liquidado);
        EXPECT_EQ(x.DataOcorrencia, QDate(2026, 1, 21));
        EXPECT_EQ(x.DataCredito, QDate(2026, 1, 22));
        EXPECT_EQ(x.Vencimento, QDate(2026, 1, 20));
        EXPECT_DOUBLE_EQ(x.ValorTitulo, 1234.56);
        EXPECT_DOUBLE_EQ(x.ValorPago, 1246.90);
        EXPECT_DOUBLE_EQ(x.Juros, 12.34);
        EXPECT_DOUBLE_EQ(x.Tarifa, c.banco == 756 ? 0.0 : 2.50);
    }
}

TEST(Cnab, Retorno400OcorrenciasDiferemPorBanco) {
    // The same code means different things at different banks.
    EXPECT_EQ(TextoOcorrencia(TLayoutCnab::c400, 237, "15"), "Liquidação em cartório");
    EXPECT_EQ(TextoOcorrencia(TLayoutCnab::c400, 341, "15"), "Baixas rejeitadas");
    EXPECT_EQ(TextoOcorrencia(TLayoutCnab::c400, 33, "15"), "Protesto confirmado");
    EXPECT_EQ(TextoOcorrencia(TLayoutCnab::c240, 341, "15"), "Ocorrência 15");
    // Two-digit years fall within the hundred years beginning 50 years back.
    QByteArray h = Registro(400, {{1, "02RETORNO01COBRANCA"}, {77, "237"}, {95, "010176"}, {395, "000001"}});
    const QByteArray t = Registro(400, {{1, "9201237"}, {395, "000002"}});
    EXPECT_EQ(LeRetorno400(h + "\r\n" + t, QDate(2026, 5, 1)).DataArquivo, QDate(1976, 1, 1));
    h.replace(94, 6, "311275");
    EXPECT_EQ(LeRetorno400(h + "\r\n" + t, QDate(2026, 5, 1)).DataArquivo, QDate(2075, 12, 31));
    // Records out of sequence (a line lost in transfer) are refused.
    const QByteArray t5 = Registro(400, {{1, "9201237"}, {395, "000005"}});
    EXPECT_EQ(Mensagem([&] { LeRetorno400(h + "\r\n" + t5); }), "Arquivo de retorno inválido na linha 2: sequência do registro fora de ordem");
}

TEST(Cnab, TodosOsBancosDoLayoutGeramRegistrosCompletos) {
    // Every layout fills each of its positions exactly once (the record refuses gaps and overlaps),
    // so generating for each bank is enough to catch a field table that went wrong.
    struct { int banco; TLayoutCnab layout; } casos[] = {
        {bcoBancoDoBrasil, TLayoutCnab::c240}, {bcoCaixa, TLayoutCnab::c240}, {bcoBradesco, TLayoutCnab::c240},
        {bcoSantander, TLayoutCnab::c240},     {bcoSicoob, TLayoutCnab::c240},
        {bcoBancoDoBrasil, TLayoutCnab::c400}, {bcoBradesco, TLayoutCnab::c400}, {bcoItau, TLayoutCnab::c400},
        {bcoSantander, TLayoutCnab::c400},
    };
    for (const auto& c : casos) {
        TRemessa r = Remessa(c.banco);
        if (c.banco == bcoCaixa) { r.Conta.Agencia = "1234"; r.Conta.CodigoCedente = "005507"; r.Conta.Carteira = "14"; }
        if (c.banco == bcoSantander) {
            r.Conta.Agencia = "3333"; r.Conta.Conta = "13000123"; r.Conta.Carteira = "101";
            r.Conta.CodigoTransmissao = "33330123456789012345"; r.Conta.CodigoCedente = "0282033";
        }
        if (c.banco == bcoBradesco) r.Conta.CodigoTransmissao = "4512345";
        const int largura = c.layout == TLayoutCnab::c240 ? 240 : 400;
        QByteArray f;
        ASSERT_NO_THROW(f = GeraRemessa(r, c.layout)) << c.banco << " " << largura;
        EXPECT_EQ(f.size() % (largura + 2), 0) << c.banco << " " << largura;
    }
}
