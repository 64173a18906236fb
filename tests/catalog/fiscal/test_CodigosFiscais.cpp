/*
 * Checks the fiscal registries without their windows, straight against a database:
 * classifications, CEST codes, operations and their supplier-to-entry pairs, along with the rows a
 * new database starts with. Validators run over tables of input and give back a message with the
 * field at fault, or nothing. Writers normalise the record and put the new key into it, while the
 * database's keys refuse duplicates and rows in use; Recusa yields the text of such a refusal, or
 * an empty string. Generated keys and row counts are compared exactly, so the order of the inserts
 * inside a test matters.
 */
#include "catalog/CatalogoTeste.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "purchasing/invoices/Recusa.h"
#include "catalog/fiscal/CodigosFiscais.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlQuery>

using namespace orv;
using orvteste::Recusa;

namespace {

// Joins message and field as "message|field" so one comparison covers both; accepted input gives
// an empty string, which is how the tables below mark a valid case.
QString Falha(const std::optional<TFalhaFiscal>& f) { return f ? f->Mensagem + "|" + f->Campo : QString(); }

}  // namespace

// ---- A new database: the fixed rows a shop's first day needs ------------------------------------------

class FixasBancoNovoDb : public orvteste::CatalogoDb {};

TEST_F(FixasBancoNovoDb, CestIcmsContasERelatorioDoScript) {
    // CEST: the 129 codes of the auto-parts segment, seven digits as products keep them, each described.
    EXPECT_EQ(Conta("Select Count(*) From Cest"), 129);
    EXPECT_EQ(Conta("Select Count(*) From Cest Where Char_Length(Cest) = 7 and DescCest <> ''"), 129);
    // With seven digits in every row, text order equals numeric order, so Min and Max really are
    // the ends of the range.
    EXPECT_EQ(ValorSQL("Select Min(Cest) || '-' || Max(Cest) From Cest").toString(), "0100100-0112900");
    // The middle three digits follow the key in the rows looked at here: key 78 holds 01.078.00,
    // and the 129th code ends the range at 01.129.00.
    EXPECT_EQ(ValorSQL("Select Cest From Cest Where CodCest = 78").toString(), "0107800");
    EXPECT_EQ(Conta("Select Count(*) From Cest Where Cest Containing '.'"), 0);

    // ICMS per destination state: internal / interstate.
    EXPECT_EQ(Conta("Select Count(*) From Icms"), 26);
    // A sample of the 26 rows: three states at 7 interstate and the five at 12. The count after
    // the loop closes the sum, 21 + 5 = 26, so no other state may have a different interstate
    // rate.
    const struct {
        const char* uf;
        double interna, inter;
    } icms[] = {{"AC", 17, 7}, {"BA", 17, 7}, {"TO", 17, 7}, {"PR", 18, 12}, {"SP", 18, 12},
                {"RS", 17, 12}, {"SC", 17, 12}, {"RJ", 19, 12}};
    for (const auto& c : icms) {
        QSqlQuery q = ExecutaSQL("Select IcmsUfDest, IcmsInter From Icms Where UfDest = ?", {c.uf});
        ASSERT_TRUE(q.next()) << c.uf;
        EXPECT_EQ(q.value(0).toDouble(), c.interna) << c.uf;
        EXPECT_EQ(q.value(1).toDouble(), c.inter) << c.uf;
    }
    EXPECT_EQ(Conta("Select Count(*) From Icms Where IcmsInter = 7"), 21);

    // The system's chart-of-account rows and the main cash box.
    EXPECT_EQ(ValorSQL("Select List(CodGrupo || Tipo, ',') From (Select CodGrupo, Tipo From PlanoCtGrupos Order by CodGrupo)")
                  .toString(),
              "-2D,-1C");
    // System accounts have negative keys and ordinary ones positive. The transfer pair shows how
    // the groups are used: -3, the credit, is in group -1 (type C), and -4, the debit, in group -2
    // (type D).
    const struct {
        int conta, grupo;
        const char* nome;
    } contas[] = {{-1, -1, "CREDITO DE CLIENTES-ENTRADA"}, {-2, -2, "CREDITO DE CLIENTES-SAIDA"},
                  {-3, -1, "TRANSFERENCIA-CREDITO"},       {-4, -2, "TRANSFERENCIA-DEBITO"},
                  {-5, -2, "ESTORNO DE CARTAO"},           {-6, -2, "SUPRIMENTO DE CAIXA"},
                  {-7, -1, "SUPRIMENTO-CONTRAPARTIDA"},    {-8, -1, "RECOLHIMENTO DE CAIXA"},
                  {-9, -2, "RECOLHIMENTO-CONTRAPARTIDA"},
                  // the ordinary accounts the settings name for sales and entries
                  {1, -1, "VENDAS DE MERCADORIAS"},        {2, -2, "COMPRAS DE MERCADORIAS"}};
    // Nine system accounts plus two ordinary ones; together with the loop this proves there are no
    // extra rows.
    EXPECT_EQ(Conta("Select Count(*) From PlanoCtContas"), 11);
    for (const auto& c : contas)
        EXPECT_EQ(Conta("Select Count(*) From PlanoCtContas Where CodConta = ? and CodGrupo = ? and DescConta = ?",
                        {c.conta, c.grupo, c.nome}),
                  1)
            << c.conta;
    // Three columns run together: name CAIXA, inactive N, negative balance allowed S. The key is
    // 0, so code must not take a zero here for "no account".
    EXPECT_EQ(ValorSQL("Select DescConta || Inativo || PermiteNeg From Contas Where CodConta = 0").toString(), "CAIXANS");
    EXPECT_EQ(Conta("Select Count(*) From Contas"), 1);

    // Sale kinds, the default one, the saved default of the sales order and the fiscal modules.
    EXPECT_EQ(ValorSQL("Select List(DescTipoVenda, ',') From (Select DescTipoVenda From TipoVenda Order by CodTipoVenda)")
                  .toString(),
              "PRESENCIAL,INTERNET,TELEMARKETING");
    // Conta returns the first value of the query as a number, so this reads the default sale kind
    // itself, 1, and not a number of rows.
    EXPECT_EQ(Conta("Select TipoVendaPadrao From Config"), 1);
    EXPECT_EQ(ValorSQL("Select Valor From ValoresPadrao Where Modulo = 'frmPV' and Campo = 'edtValCred'").toString(), "90");
    EXPECT_EQ(Conta("Select Count(*) From Modulos Where CodModulo in (35, 153, 172, 190)"), 4);
}

TEST_F(FixasBancoNovoDb, RelatorioProdutosZeradosRodaComSeusParametros) {
    ASSERT_EQ(Conta("Select Count(*) From Relatorios Where DescRelatorio = 'Produtos zerados' and Categoria = 'Estoque' "
                    "and Inativo = 'N'"),
              1);
    QString sql = ValorSQL("Select Sentenca From Relatorios Where DescRelatorio = 'Produtos zerados'").toString();
    // The blank after each marker makes sure the suffix is exactly "&d", a date, with nothing more
    // attached to it.
    EXPECT_TRUE(sql.contains(":DataInicial&d ") && sql.contains(":DataFinal&d ")) << sql.toStdString();
    // A product whose stock reaches zero is listed; the report window drops the type suffixes.
    const int cod = NovoProduto("BPR6ES", 5);
    ExecutaSQL("Update Produtos set Estoque = 0 Where CodPro = ?", {cod});
    // The suffix is a note for the report window and not SQL; with it gone ":DataInicial&d"
    // becomes the plain parameter ":DataInicial".
    sql.remove(QRegularExpression("&[dfi]", QRegularExpression::CaseInsensitiveOption));
    // The range runs from yesterday to today, so the stock zeroed a moment ago falls inside it.
    // The values go in the order start, end.
    QSqlQuery q = ExecutaSQL(sql, {QDate::currentDate().addDays(-1), QDate::currentDate()});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), cod);
    EXPECT_EQ(q.value(1).toString(), "BPR6ES");
    EXPECT_EQ(q.value(3).toString(), "BOSCH");
    EXPECT_FALSE(q.next());
}

// The first day: the classification the product registry asks for is added through the registry,
// then the product saves with it; a code nobody registered is refused by the database itself.
TEST_F(FixasBancoNovoDb, ProdutoSalvaComClassificacaoCadastrada) {
    EXPECT_EQ(Conta("Select Count(*) From ClassFiscal"), 0);
    TClassFiscal c{0, "8511.10.00", "velas de ignição"};
    ASSERT_EQ(Falha(ValidaClassFiscal('I', c)), "");
    GravaClassFiscal('I', c);
    EXPECT_EQ(c.CodClass, 1);
    // The writer changes the record it is given: "8511.10.00" comes back without dots, the form in
    // which products refer to it.
    EXPECT_EQ(c.ClassFiscal, "85111000");

    auto d = Dados("BPR6ES");
    d["CODFISCAL"] = ClassFiscalPorPrefixo("8511")->ClassFiscal;
    const int cod = IncluiProduto(d, 2);
    EXPECT_EQ(ValorSQL("Select CodFiscal From Produtos Where CodPro = ?", {cod}).toString(), "85111000");

    // Another factory code is used, so that the refusal comes from the unknown classification and
    // cannot be put down to a repeated product.
    d["CODPROFABR"] = "BP5ES";
    d["CODFISCAL"] = "99999999";
    EXPECT_THROW(IncluiProduto(d, 0), EBancoDados);
    // The refused product left no row behind; the one counted is the first.
    EXPECT_EQ(Conta("Select Count(*) From Produtos"), 1);
}

// ---- Fiscal classifications ----------------------------------------------------------------------------

class ClassFiscalDb : public orvteste::CatalogoDb {};

TEST_F(ClassFiscalDb, ChecagensDoQueEDigitado) {
    // The limit counts characters, not bytes: each of these letters takes two bytes in UTF-8, so
    // 200 of them make 400 bytes and must still pass.
    const QString c200(200, QChar(0xC7));  // "ÇÇÇ...": 200 characters, more bytes than that
    // The cases also fix the order of the checks. Dots and blanks are dropped first, so " . "
    // counts as nothing typed; then come digits, then length: "8708%" is short as well, yet the
    // complaint is about the characters. Change and exclusion need a loaded key, so 0 is refused,
    // while exclusion with key 4 passes although the table is empty: whether the row exists is
    // left to the delete itself.
    const struct {
        QChar modo;
        TClassFiscal c;
        QString falha;
    } casos[] = {
        {'I', {0, "87089990", "OUTRAS PARTES"}, ""},
        {'I', {0, " 8708.99.90 ", ""}, ""},  // dots and blanks dropped; an empty description is allowed
        {'I', {0, "87089990", c200}, ""},
        {'I', {0, "87089990", c200 + "X"}, "Descrição deve ter no máximo 200 caracteres!|DescClass"},
        {'I', {0, "", "PARTES"}, "Classificação fiscal deve ser informada!|ClassFiscal"},
        {'I', {0, " . ", "PARTES"}, "Classificação fiscal deve ser informada!|ClassFiscal"},
        {'I', {0, "8708999O", "PARTES"}, "Classificação fiscal deve conter somente números!|ClassFiscal"},
        {'I', {0, "8708'990", "PARTES"}, "Classificação fiscal deve conter somente números!|ClassFiscal"},
        {'I', {0, "8708%", "PARTES"}, "Classificação fiscal deve conter somente números!|ClassFiscal"},
        {'I', {0, "8708999", "PARTES"}, "Classificação fiscal deve ter 8 dígitos!|ClassFiscal"},
        {'I', {0, "870899901", "PARTES"}, "Classificação fiscal deve ter 8 dígitos!|ClassFiscal"},
        {'A', {0, "87089990", "PARTES"}, "Classificação fiscal não encontrada!|ClassFiscal"},
        {'E', {0, "87089990", "PARTES"}, "Classificação fiscal não encontrada!|ClassFiscal"},
        {'E', {4, "", ""}, ""},
    };
    for (const auto& c : casos) EXPECT_EQ(Falha(ValidaClassFiscal(c.modo, c.c)), c.falha) << c.c.ClassFiscal.toStdString();
}

TEST_F(ClassFiscalDb, GravaAlteraEExcluiComAsRecusasDoBanco) {
    TClassFiscal vela{0, "85111000", "velas"}, partes{0, "87089990", QString(200, QChar(0xC7))};
    // Saved in this order to get keys 1 and 2, which the rest of the test relies on.
    GravaClassFiscal('I', vela);
    GravaClassFiscal('I', partes);
    EXPECT_EQ(vela.CodClass, 1);
    EXPECT_EQ(partes.CodClass, 2);
    EXPECT_EQ(ValorSQL("Select DescClass From ClassFiscal Where CodClass = 1").toString(), "VELAS");
    EXPECT_EQ(ValorSQL("Select Char_Length(DescClass) From ClassFiscal Where CodClass = 2").toInt(), 200);

    // The same code twice: refused by the unique key, in the system's words, nothing written.
    TClassFiscal dup{0, "8511.10.00", "OUTRA"};
    // The dots are dropped before writing, so this collides with the stored 85111000 although it
    // was typed differently.
    EXPECT_EQ(Recusa([&] { GravaClassFiscal('I', dup); }), "Classificação fiscal já cadastrada!");
    // Only the record in memory keeps this code; the refused change leaves the row with 87089990.
    partes.ClassFiscal = "85111000";
    EXPECT_EQ(Recusa([&] { GravaClassFiscal('A', partes); }), "Classificação fiscal já cadastrada!");
    EXPECT_EQ(Conta("Select Count(*) From ClassFiscal"), 2);

    // In use by a product: the code may change (the product follows), deleting is refused by the key.
    auto d = Dados("BPR6ES");
    d["CODFISCAL"] = "85111000";
    const int cod = IncluiProduto(d, 0);
    vela.ClassFiscal = "85111090";
    // The product row is not touched by the test: the change of 85111000 to 85111090 reaches it
    // through the database.
    GravaClassFiscal('A', vela);
    EXPECT_EQ(ValorSQL("Select CodFiscal From Produtos Where CodPro = ?", {cod}).toString(), "85111090");
    // The constraint is looked up by name in Firebird's system tables, so renaming or dropping it
    // in the script fails here.
    EXPECT_EQ(Conta("Select Count(*) From Rdb$Relation_Constraints Where Rdb$Constraint_Name = 'FK_PRODUTOS_CLASSFISCAL'"), 1);
    EXPECT_EQ(Recusa([&] { ExcluiClassFiscal(vela.CodClass); }), MensagemRegistroEmUso());
    EXPECT_EQ(Conta("Select Count(*) From ClassFiscal Where CodClass = 1"), 1);

    // Free, it goes; a second delete (another workstation was first) says so.
    EXPECT_EQ(Recusa([&] { ExcluiClassFiscal(partes.CodClass); }), "");
    EXPECT_EQ(Recusa([&] { ExcluiClassFiscal(partes.CodClass); }),
              "Registro não encontrado! Ele pode ter sido excluído por outro usuário.");
    // partes still carries 85111000 from the refused change. That code is free again since vela
    // moved to 85111090, so the refusal is about the deleted row and not about a duplicate.
    EXPECT_EQ(Recusa([&] { GravaClassFiscal('A', partes); }),
              "Registro não encontrado! Ele pode ter sido excluído por outro usuário.");
}

TEST_F(ClassFiscalDb, BuscaPeloComecoDoCodigoEChaveDeQuemNaoAInforma) {
    // Saved out of code order, with keys 1, 2 and 3, so that a lookup sorted by key would give a
    // different answer from one sorted by code.
    for (const char* n : {"87089990", "87083090", "85111000"}) {
        TClassFiscal c{0, n, "X"};
        GravaClassFiscal('I', c);
    }
    EXPECT_EQ(ClassFiscalPorPrefixo("8708")->ClassFiscal, "87083090");  // the first by code
    // The prefix is cleaned like a full code: "8511.1" searches for 85111 and finds 85111000, the
    // third one saved.
    EXPECT_EQ(ClassFiscalPorPrefixo("8511.1")->CodClass, 3);
    EXPECT_FALSE(ClassFiscalPorPrefixo("9"));
    EXPECT_FALSE(ClassFiscalPorPrefixo("8708%"));  // typed text is a prefix, never a pattern
    // Every code begins with an empty prefix, so an empty search must be turned down instead of
    // loading the first row.
    EXPECT_FALSE(ClassFiscalPorPrefixo(""));
    // Rows written by other tools without a key get the next one.
    ExecutaSQL("Insert into ClassFiscal (ClassFiscal, DescClass) values ('40169990', 'BORRACHA')");
    // Reads the key, not a count: keys 1 to 3 are taken, so the row inserted without one receives
    // 4.
    EXPECT_EQ(Conta("Select CodClass From ClassFiscal Where ClassFiscal = '40169990'"), 4);
    EXPECT_EQ(CarregaClassFiscal(4)->DescClass, "BORRACHA");
}

// ---- CEST codes ----------------------------------------------------------------------------------------

class CestDb : public orvteste::CatalogoDb {};

TEST_F(CestDb, ChecagensENormalizacao) {
    // Same order as for classifications, with two differences: a CEST has seven digits, and its
    // description is required, blanks alone counting as none. When no key is loaded the field
    // named is CodCest, since a CEST is picked by its internal code.
    const struct {
        QChar modo;
        TCest c;
        QString falha;
    } casos[] = {
        {'I', {0, "01.130.00", "novo"}, ""},
        {'I', {0, "0113000", QString(1000, 'a')}, ""},
        {'I', {0, "0113000", QString(1001, 'a')}, "Descrição do CEST deve ter no máximo 1000 caracteres!|DescCest"},
        {'I', {0, "", "X"}, "CEST deve ser informado!|Cest"},
        {'I', {0, "01.13O.00", "X"}, "CEST deve conter somente números!|Cest"},
        {'I', {0, "01'1300", "X"}, "CEST deve conter somente números!|Cest"},
        {'I', {0, "011300", "X"}, "CEST deve ter 7 dígitos!|Cest"},
        {'I', {0, "0113000", "  "}, "Descrição do CEST deve ser informada!|DescCest"},
        {'A', {0, "0113000", "X"}, "Cest não encontrado!|CodCest"},
        {'E', {0, "", ""}, "Cest não encontrado!|CodCest"},
        {'E', {5, "", ""}, ""},
    };
    for (const auto& c : casos) EXPECT_EQ(Falha(ValidaCest(c.modo, c.c)), c.falha) << c.c.Cest.toStdString();

    TCest novo{0, "01.130.00", "sensor de chuva"};
    GravaCest('I', novo);
    // The new database already holds 129 codes, so the next key is 130.
    EXPECT_EQ(novo.CodCest, 130);
    EXPECT_EQ(ValorSQL("Select Cest || ' ' || DescCest From Cest Where CodCest = 130").toString(), "0113000 SENSOR DE CHUVA");
    // Without its dots this is 0100100, a code the new database already has.
    TCest dup{0, "01.001.00", "REPETIDO"};
    EXPECT_EQ(Recusa([&] { GravaCest('I', dup); }), "CEST já cadastrado!");
    EXPECT_EQ(Conta("Select Count(*) From Cest"), 130);
}

TEST_F(CestDb, CodigoUsadoPorProdutoNaoSomeNemMudaDeTexto) {
    auto d = Dados("BPR6ES");
    d["CEST"] = "0100100";
    IncluiProduto(d, 0);
    TCest c = *CarregaCest(1);
    EXPECT_EQ(Recusa([&] { ExcluiCest(1); }), MensagemRegistroEmUso());
    c.Cest = "0199900";
    // Here CEST differs from the classification: a changed code is refused while a product uses
    // it, instead of being carried over to the product.
    EXPECT_EQ(Recusa([&] { GravaCest('A', c); }), MensagemRegistroEmUso());
    // The old code is put back first, because the same record still holds the refused one and
    // would be refused again.
    c.Cest = "0100100";
    c.DescCest = "catalisadores";
    EXPECT_EQ(Recusa([&] { GravaCest('A', c); }), "");  // the description may change
    EXPECT_EQ(CarregaCest(1)->DescCest, "CATALISADORES");
    EXPECT_EQ(Recusa([&] { ExcluiCest(2); }), "");
    EXPECT_EQ(Recusa([&] { ExcluiCest(2); }), "Registro não encontrado! Ele pode ter sido excluído por outro usuário.");
    // 129 rows less the unused one deleted; the refused deletion and the repeated one took nothing
    // away.
    EXPECT_EQ(Conta("Select Count(*) From Cest"), 128);
}

// ---- Fiscal operations ---------------------------------------------------------------------------------

class NatOperDb : public orvteste::BancoTesteDb {
protected:
    // The registry's own rules over a table of the test's codes only: the official table a new
    // database carries is set aside.
    void SetUp() override {
        BancoTesteDb::SetUp();
        if (IsSkipped()) return;
        // The pairs go first: they refer to operations, and the keys refuse to delete an operation
        // that a pair uses.
        ExecutaSQL("Delete From NatOperDePara");
        ExecutaSQL("Delete From NatOper");
    }
    static int Conta(const QString& sql) { return ValorSQL(sql).toInt(); }
    // A record that passes every check, used as the starting point of the cases. Flags not set
    // here are stored as N.
    static TNatOper Compra() {
        TNatOper n;
        n.CodFiscal = "1102";
        n.DesNat = "compra para comercializacao";
        n.Tipo = 0;
        n.ItemTributacao = 1;  // "00 TRIBUTADA INTEGRALMENTE."
        n.Flags["COMPRAS"] = true;
        n.Flags["GERAFIN"] = true;  // hidden: never written from the window
        return n;
    }
};

TEST_F(NatOperDb, ChecagensNaOrdemDaJanela) {
    // Each case starts from a fresh valid copy and changes just what it is about, so the expected
    // message has a single cause unless the case spoils two fields on purpose.
    auto com = [](std::function<void(TNatOper&)> muda) {
        TNatOper n = NatOperDb::Compra();
        muda(n);
        return n;
    };
    // Cases with two faults fix the order: an empty code wins over an empty description, the
    // description over the type, the type over the taxation. "1.102" is accepted with its dot,
    // while "0102" is refused although it has four digits, so a leading zero is not allowed.
    const struct {
        QChar modo;
        TNatOper n;
        QString falha;
    } casos[] = {
        {'I', Compra(), ""},
        {'I', com([](TNatOper& n) { n.CodFiscal = "1.102"; }), ""},
        {'I', com([](TNatOper& n) { n.CodFiscal = ""; n.DesNat = ""; }), "Informe o CFOP!|CodFiscal"},
        {'I', com([](TNatOper& n) { n.CodFiscal = "11O2"; }), "CFOP inválido! Informe os 4 dígitos do CFOP.|CodFiscal"},
        {'I', com([](TNatOper& n) { n.CodFiscal = "110"; }), "CFOP inválido! Informe os 4 dígitos do CFOP.|CodFiscal"},
        {'I', com([](TNatOper& n) { n.CodFiscal = "11020"; }), "CFOP inválido! Informe os 4 dígitos do CFOP.|CodFiscal"},
        {'I', com([](TNatOper& n) { n.CodFiscal = "0102"; }), "CFOP inválido! Informe os 4 dígitos do CFOP.|CodFiscal"},
        {'I', com([](TNatOper& n) { n.DesNat = " "; n.Tipo = -1; }), "Informe a descrição do CFOP!|DesNat"},
        {'I', com([](TNatOper& n) { n.DesNat = QString(61, 'A'); }), "Descrição do CFOP deve ter no máximo 60 caracteres!|DesNat"},
        {'I', com([](TNatOper& n) { n.Tipo = -1; n.ItemTributacao = -1; }), "Informe o tipo do CFOP!|Tipo"},
        {'I', com([](TNatOper& n) { n.ItemTributacao = -1; }), "Informe a tributação que usa o CFOP!|Tributacao"},
        {'I', com([](TNatOper& n) { n.InfCompl = QString(1001, 'x'); }),
         "Informação complementar deve ter no máximo 1000 caracteres!|InfCompl"},
        {'A', Compra(), "CFOP não encontrado!|CodFiscal"},
        {'E', Compra(), "CFOP não encontrado!|CodFiscal"},
    };
    for (const auto& c : casos) EXPECT_EQ(Falha(ValidaNatOper(c.modo, c.n)), c.falha) << c.n.CodFiscal.toStdString();
}

TEST_F(NatOperDb, GravaTributacaoEOperacoesEGuardaAsOcultas) {
    TNatOper n = Compra();
    GravaNatOper('I', n);
    ASSERT_EQ(n.CodNat, 1);
    QSqlQuery q = ExecutaSQL("Select CodFiscal, DesNat, Tipo, Tributacao, Compras, Vendas, GeraFin, CredIcms From NatOper");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1102);
    EXPECT_EQ(q.value(1).toString(), "COMPRA PARA COMERCIALIZACAO");
    EXPECT_EQ(q.value(2).toInt(), 0);
    EXPECT_EQ(q.value(3).toInt(), 0);  // "00 ..." is stored as 0 and shows the same item again
    // In column order: purchases S, sales N, GeraFin N, CredIcms N. The third is the point:
    // Compra() sets GERAFIN to true and the writer does not store it.
    EXPECT_EQ(q.value(4).toString() + q.value(5).toString() + q.value(6).toString() + q.value(7).toString(), "SNNN");
    EXPECT_EQ(CarregaNatOper(1)->ItemTributacao, 1);

    // Changed: every shown column written, the hidden flags kept as stored.
    ExecutaSQL("Update NatOper set GeraFin = 'S', CredIcms = 'S'");
    TNatOper a = *CarregaNatOper(1);
    a.ItemTributacao = 0;  // "TODAS AS TRIBUTAÇÕES"
    a.Flags["COMPRAS"] = false;
    a.Flags["VENDAS"] = true;
    a.Tipo = 1;
    GravaNatOper('A', a);
    q = ExecutaSQL("Select Tipo, Tributacao, Compras, Vendas, GeraFin, CredIcms From NatOper");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    // Item 0, all taxations, is stored as -1, because 0 already stands for the item "00".
    EXPECT_EQ(q.value(1).toInt(), -1);
    // Purchases N and sales S come from the record; the last two S are the hidden flags set by SQL
    // above.
    EXPECT_EQ(q.value(2).toString() + q.value(3).toString() + q.value(4).toString() + q.value(5).toString(), "NSSS");

    // Every taxation item goes and comes back; a stored number no item has shows none.
    for (int i = 0; i < TributacoesCFOP().size(); ++i) EXPECT_EQ(ItemDaTributacao(TributacaoDoItem(i)), i) << i;
    // An empty column is shown as item 0, all taxations, whereas a number outside the list selects
    // nothing.
    EXPECT_EQ(ItemDaTributacao(QVariant()), 0);
    EXPECT_EQ(ItemDaTributacao(99), -1);
    // Positions and codes differ: item 9 is stored as 60, so one must not be used for the other.
    EXPECT_EQ(TributacaoDoItem(9), 60);
}

TEST_F(NatOperDb, MapeamentoDoXmlEExclusaoRecusadaEmUso) {
    TNatOper venda = Compra(), compra = Compra(), outra = Compra();
    venda.CodFiscal = "5102";
    venda.DesNat = "VENDA";
    venda.Tipo = 1;
    GravaNatOper('I', venda);
    GravaNatOper('I', compra);
    outra.CodFiscal = "5102";
    outra.DesNat = "ANTES POR DESCRICAO";
    GravaNatOper('I', outra);  // a number two codes share: the lookup takes the first by description
    // outra was saved last but "ANTES..." sorts before "VENDA", so it is the one found.
    EXPECT_EQ(*NatOperPorCFOP("5102"), outra.CodNat);

    // The cases run in order over the same table: the fifth saves the pair and the sixth is
    // refused because of it. The supplier's number is checked before the entry's, and a quote in
    // the text merely makes an unknown number.
    const struct {
        const char *de, *para;
        QString falha;
    } casos[] = {
        {"", "1102", "CFOP do fornecedor deve ser informado!|De"},
        {"5999", "1102", "CFOP do fornecedor não cadastrado!|De"},
        {"5102", "", "CFOP de entrada deve ser informado!|Para"},
        {"5102", "1'02", "CFOP de entrada não cadastrado!|Para"},
        {"5102", "1102", ""},
        {"5102", "1102", "Combinação De/Para ja cadastrada!|De"},
    };
    for (const auto& c : casos) EXPECT_EQ(Falha(IncluiDePara(c.de, c.para)), c.falha) << c.de << ">" << c.para;
    const auto pares = ListaDePara();
    ASSERT_EQ(pares.size(), 1);
    // The pair keeps keys, not numbers: 5102 was resolved to outra, the first by description, and
    // not to venda.
    EXPECT_EQ(pares[0].CodNatSai, outra.CodNat);
    EXPECT_EQ(pares[0].CodFiscalEnt, 1102);
    // The XML entry matches any operation with the supplier's number.
    EXPECT_EQ(NatOperEntradaDoXML(5102), compra.CodNat);
    // Zero means that no pair exists for the supplier's number.
    EXPECT_EQ(NatOperEntradaDoXML(6102), 0);

    // Used by a pair or as the settings' default CFOP: refused by the keys, in the system's words.
    EXPECT_EQ(Recusa([&] { ExcluiNatOper(compra.CodNat); }), MensagemRegistroEmUso());
    // venda is in no pair, so the settings' reference alone has to hold it.
    ExecutaSQL("Update Config set CfopPadrao = ?", {venda.CodNat});
    EXPECT_EQ(Recusa([&] { ExcluiNatOper(venda.CodNat); }), MensagemRegistroEmUso());
    // The entry operation is given first and the supplier's second, the reverse of IncluiDePara.
    ExcluiDePara(compra.CodNat, outra.CodNat);
    EXPECT_TRUE(ListaDePara().isEmpty());
    EXPECT_EQ(Recusa([&] { ExcluiNatOper(compra.CodNat); }), "");
    EXPECT_EQ(Conta("Select Count(*) From NatOper"), 2);
}
