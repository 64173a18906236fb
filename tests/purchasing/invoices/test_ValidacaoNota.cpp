/*
 * Checks what a typed purchase invoice header must satisfy and how it is stored. Boa builds a
 * header that passes; each table row changes a copy of it and states the message and the form
 * field expected from ValidaNota, or that nothing is refused. ValidaSerieNota is tested apart,
 * since it looks at the series list and the supplier's registration. The last test follows the
 * typed text through CamposCabecalho and InsereNota into the NF row. The rows inserted in SetUp
 * decide which codes count as valid.
 */
#include "catalog/CatalogoTeste.h"
#include "foundation/BiblioBanco.h"
#include "purchasing/invoices/FechamentoNF.h"
#include "purchasing/invoices/NotaEntrada.h"
#include "purchasing/invoices/ValidacaoNota.h"

#include <functional>

using namespace orv;

namespace {

// Each valid code has a counterpart that must be refused: payment condition 5 is for sales,
// operation 2 is not a purchase, supplier 2 has no state or registration, and supplier 3 has a
// state registration with its last digit changed.
class ValidacaoNotaDb : public orvteste::CatalogoDb {
protected:
    void SetUp() override {
        CatalogoDb::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this line the
        // inserts would run on a fixture that was not set up.
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, CodUF, IEFor) values (1, 'DISTRIBUIDORA PAULISTA', 'SP', '110.042.490.114')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (2, 'SEM CADASTRO')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, CodUF, IEFor) values (3, 'IE ERRADA', 'SP', '110.042.490.115')");
        ExecutaSQL("Insert into CondPag (CodCondPag, DescondPag, FormaCalc, Aplicacao) values (3, '30/60/90', 'N', 'E')");
        ExecutaSQL("Insert into CondPag (CodCondPag, DescondPag, FormaCalc, Aplicacao) values (5, 'SO VENDAS', 'N', 'S')");
        ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat, Compras) values (1, 1102, 'COMPRA', 'S')");
        ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat, Compras) values (2, 5102, 'VENDA', 'N')");
        ExecutaSQL("Insert into Transportadoras (CodTrans, NomeTrans) values (4, 'RAPIDO')");
    }
    // A header that passes every check: an NF-e of goods with a valid key.
    static TNotaDigitada Boa() {
        // Dates and amounts are text in the Brazilian form, as typed: day first, a point for
        // thousands and a comma for decimals.
        TNotaDigitada n;
        n.Modo = "I";
        n.CodFor = "1", n.NumNF = "1001", n.Serie = "1";
        n.DtEmissao = "01/12/2026", n.DtEntrada = "03/12/2026";
        n.CodCondPag = "3", n.CodFiscal = "1102";
        // 6 + 14 + 24 characters make the 44 of a key. Cases that change the issuer write to index
        // 6 for 14 places, or to index 19 for its last digit, so these lengths must hold.
        n.ChaveNFe = QStringLiteral("352612") + "11222333000181" + QString(24, '1');  // the issuer's CNPJ at 7 to 20
        n.TipoNF = tnfProduto, n.Modelo = mnfNFe;
        n.ValorItens = "1.000,00", n.TotalNota = "1.050,00";
        // Today is part of the input, which keeps the future-date cases independent of the clock:
        // 19/12/2026 is one day ahead of it.
        n.Hoje = QDate(2026, 12, 18);
        return n;
    }
};

}  // namespace

// A row breaks one thing in a good header, so the message can come from that check alone. The
// instalment row also empties the payment condition, which a personalised schedule does not need,
// and differs from the total by one cent.
TEST_F(ValidacaoNotaDb, ChecagensDoCabecalhoEmOrdem) {
    // Guards the base header first: if it were refused, the rows below could fail for a reason of
    // their own fixture.
    ASSERT_EQ(Boa().ChaveNFe.size(), 44);
    EXPECT_FALSE(ValidaNota(Boa()).has_value());
    struct Caso {
        const char* nome;
        std::function<void(TNotaDigitada&)> muda;
        const char* mensagem;
        const char* campo;
    };
    // Empty and zero are separate cases for the items' total, with different messages. A number of
    // blanks counts as missing, and 31/02/2026 is refused as a date that does not exist.
    const Caso casos[] = {
        {"chave curta", [](auto& n) { n.ChaveNFe = "123"; }, "Para entrada de NFe é necessário informar chave de NFe válida!", "edtChaveNFe"},
        {"cnpj da chave", [](auto& n) { n.ChaveNFe[19] = '2'; }, "Para entrada de NFe é necessário informar chave de NFe válida!", "edtChaveNFe"},
        {"cnpj de letras da chave", [](auto& n) { n.ChaveNFe.replace(6, 14, "12ABC34501DE36"); },
         "Para entrada de NFe é necessário informar chave de NFe válida!", "edtChaveNFe"},
        {"sem fornecedor", [](auto& n) { n.CodFor = ""; }, "O fornecedor deve ser informado!", "mseCodFor"},
        {"fornecedor inexistente", [](auto& n) { n.CodFor = "99"; }, "O fornecedor informado é inválido!", "mseCodFor"},
        {"sem número", [](auto& n) { n.NumNF = " "; }, "O número da nota fiscal deve ser informado!", "mseNumNF"},
        {"sem série", [](auto& n) { n.Serie = ""; }, "A série da nota fiscal deve ser informada!", "mseSerie"},
        {"sem emissão", [](auto& n) { n.DtEmissao = ""; }, "A data de emissão deve ser informada!", "mseDtEmissao"},
        {"emissão impossível", [](auto& n) { n.DtEmissao = "31/02/2026"; }, "Data inválida!", "mseDtEmissao"},
        {"emissão futura", [](auto& n) { n.DtEmissao = "19/12/2026"; }, "A data de emissão é maior que a data atual!", "mseDtEmissao"},
        {"sem entrada", [](auto& n) { n.DtEntrada = ""; }, "A data de entrada deve ser informada!", "mseDtEntrada"},
        {"sem condição", [](auto& n) { n.CodCondPag = ""; }, "A condição de pagamento deve ser informada!", "mseCodCondPag"},
        {"condição de vendas", [](auto& n) { n.CodCondPag = "5"; }, "A condição de pagamento informada é inválida!", "mseCodCondPag"},
        {"CFOP de venda", [](auto& n) { n.CodFiscal = "5102"; }, "Natureza de operação inválida!", "mseCodFiscal"},
        {"transportadora", [](auto& n) { n.CodTrans = "8"; }, "A transportadora informada é inválida!", "mseCodTrans"},
        {"itens zero", [](auto& n) { n.ValorItens = "0,00"; }, "Total dos itens deve ser informado!", "edtValorItens"},
        {"itens vazio", [](auto& n) { n.ValorItens = ""; }, "O valor total dos itens deve ser informado!", "edtValorItens"},
        {"total zero", [](auto& n) { n.TotalNota = "0,00"; }, "Total da nota deve ser informado!", "edtTotalNota"},
        {"parcelas diferem", [](auto& n) { n.Personalizado = true, n.CodCondPag = "", n.TotalNota = "100,01", n.SomaParcelas = "100,00"; },
         "Valor das parcelas difere do total da nota!", "btnPersonaliza"},
    };
    for (const auto& c : casos) {
        TNotaDigitada n = Boa();
        c.muda(n);
        const auto r = ValidaNota(n);
        // An assertion, not an expectation, because the lines below dereference r; a row that
        // passes by mistake ends the test here.
        ASSERT_TRUE(r.has_value()) << c.nome;
        EXPECT_EQ(r->Mensagem, QString::fromUtf8(c.mensagem)) << c.nome;
        EXPECT_EQ(r->Campo, c.campo) << c.nome;
    }
}

// The counterpart of the refusals: the invoice's kind, model, mode or closed state lifts a check
// that would refuse the same values in Boa. The lettered CNPJ ending in 35 passes where the one
// ending in 36 was refused, and "1.050,00" equals "1050,00" because amounts are compared as
// numbers.
TEST_F(ValidacaoNotaDb, CasosQuePassam) {
    const std::pair<const char*, std::function<void(TNotaDigitada&)>> casos[] = {
        // Other kinds accept a later issue date; consumption goods need no key.
        {"uso e consumo sem chave, emissão futura", [](auto& n) { n.TipoNF = tnfUsoConsumo, n.ChaveNFe = "", n.DtEmissao = "20/12/2026"; }},
        {"complementar zerada", [](auto& n) { n.TipoNF = tnfComplementar, n.ValorItens = "0,00", n.TotalNota = "0,00"; }},
        {"modelo NF sem chave", [](auto& n) { n.Modelo = mnfNF, n.ChaveNFe = ""; }},
        {"emitente com letras no CNPJ", [](auto& n) { n.ChaveNFe.replace(6, 14, "12ABC34501DE35"); }},
        {"personalizado em milhares", [](auto& n) { n.Personalizado = true, n.CodCondPag = "", n.TotalNota = "1.050,00", n.SomaParcelas = "1050,00"; }},
        {"fechada pede só número e série", [](auto& n) { n.Fechada = true, n.CodFor = "", n.CodCondPag = "", n.TotalNota = ""; }},
        {"exclusão sem condição", [](auto& n) { n.Modo = "E", n.CodCondPag = "", n.ChaveNFe = ""; }},
    };
    for (const auto& [nome, muda] : casos) {
        TNotaDigitada n = Boa();
        muda(n);
        const auto r = ValidaNota(n);
        // The message is read when there is one, so a failing row shows which check refused it.
        EXPECT_FALSE(r.has_value()) << nome << ": " << (r ? r->Mensagem.toStdString() : std::string());
    }
}

// Supplier 2 lacks a state, so the early rows pass because the listed series, the digits-only
// number or the shop's setting ends the check before the supplier is looked at. The fourth row
// changes just the setting of the third and is refused.
TEST_F(ValidacaoNotaDb, SerieDaNota) {
    ExecutaSQL("Insert into ValidaNfiscal (SerieNF) values ('1')");
    const struct {
        int codFor;
        const char *num, *serie;
        bool letras;
        const char* mensagem;
    } casos[] = {
        {2, "A12", "1", true, ""},  // a listed series passes
        {2, "123", "2", true, ""},  // digits only pass
        {2, "A12", "2", false, ""},  // letters not checked by the shop
        {2, "A12", "2", true, "O endereço do fornecedor está incompleto!"},
        {99, "A12", "2", true, "O dados cadastrais do fornecedor estão incompletos!"},
        {3, "A12", "2", true, "A inscrição estadual do fornecedor é inválida!"},
        {1, "A12", "2", true, ""},
    };
    for (const auto& c : casos) {
        const auto r = ValidaSerieNota(c.codFor, c.num, c.serie, c.letras);
        // No refusal is turned into an empty text, which is how the table writes a pass.
        EXPECT_EQ(r.value_or(QString()), QString::fromUtf8(c.mensagem)) << c.codFor << " " << c.num << " " << c.serie;
    }
    // With the state filled in, the address check lets supplier 2 through and the next one, for
    // the missing registration, answers.
    ExecutaSQL("Update Fornecedores set CodUF = 'SP' Where CodFor = 2");
    EXPECT_EQ(ValidaSerieNota(2, "A12", "2", true).value_or(QString()), "A inscrição estadual do fornecedor não foi informada!");
}

TEST_F(ValidacaoNotaDb, CabecalhoGravadoComoDigitado) {
    TCabecalhoNotaDigitado c;
    c.Nota = Boa();
    c.CodNat = CodNatCompra("1102");
    EXPECT_EQ(c.CodNat, 1);
    // CFOP 5102 is registered but not marked as a purchase, so it yields no code rather than
    // operation 2.
    EXPECT_FALSE(CodNatCompra("5102").has_value());
    // Covers the conversions: thousands and decimals in the freight, an empty discount, a flag,
    // and a note 100 characters longer than the 2000 that are kept.
    c.VFrete = "1.234,56", c.Desconto = "", c.FreteInc = true, c.ObsFiscal = QString(2100, 'x');
    InsereNota(1, "1001", CamposCabecalho(c));
    QSqlQuery q = ExecutaSQL("Select TotalItens, TotalNota, VFrete, Desconto, FreteInc, DtEmissao, CodNat, CodCondPag, "
                             "Char_Length(ObsFiscal), Status from NF Where CodFor = 1 and NumNF = '1001'");
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 1000);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 1050);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 1234.56);
    // An amount left empty is stored as null, not as zero.
    EXPECT_TRUE(q.value(3).isNull());
    EXPECT_EQ(q.value(4).toString(), "S");
    // "01/12/2026" is the first of December; read month first it would be 12 January.
    EXPECT_EQ(q.value(5).toDate(), QDate(2026, 12, 1));
    EXPECT_EQ(q.value(6).toInt(), 1);
    EXPECT_EQ(q.value(7).toInt(), 3);
    EXPECT_EQ(q.value(8).toInt(), 2000);
    EXPECT_EQ(q.value(9).toString(), "N");
    // A key typed in lower case is kept in capitals.
    c.Nota.ChaveNFe = QStringLiteral("352612") + "12abc34501de35" + QString(24, '1');
    EXPECT_EQ(CamposCabecalho(c).value("CHAVENFE").toString(), QStringLiteral("352612") + "12ABC34501DE35" + QString(24, '1'));
    // A personalised schedule stores no condition.
    c.Nota.Personalizado = true;
    // The header still holds condition 3 from Boa, so the null comes from the personalised flag
    // and not from an empty field.
    EXPECT_TRUE(CamposCabecalho(c).value("CODCONDPAG").isNull());
}
