// What a new database carries for a shop's first day (the states, Brazil's municipalities with their
// IBGE codes, the customer-credit payment form, the sales and entries accounts, the official CFOP
// table with a reseller's entry conversions), and what the schema update adds to a shop's older
// database without touching the shop's own rows.
#include "finance/caixa/TerminalFinanceiro.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "foundation/Instalacao.h"
#include "catalog/fiscal/CodigosFiscais.h"
#include "purchasing/invoices/NotaEntrada.h"
#include "purchasing/invoices/Recusa.h"
#include "shell/AtualizaBanco.h"
#include "support/BancoTeste.h"

#include <QSqlError>
#include <QSqlQuery>
#include <functional>

using namespace orv;
using orv::caixa::QuantidadeFinalizadorasCredito;
using orvteste::Recusa;

namespace {

class DadosIniciaisDb : public orvteste::BancoTesteDb {
protected:
    void TearDown() override {
        if (m_admin) {
            FechaConexao(QStringLiteral("admin"));
            QSqlDatabase::removeDatabase(QStringLiteral("admin"));
        }
        orvteste::BancoTesteDb::TearDown();
    }
    // The schema update runs as the database administrator (on a server the tests' own user may
    // not create procedures or drop indexes).
    QSqlDatabase Administrador() {
        if (!m_admin) {
            TParametrosConexao p = banco->Parametros();
            p.UsuarioBD = QStringLiteral("SYSDBA");
            p.SenhaBD = Instalacao::SenhaAdministrador1();
            AbreConexao(p, QStringLiteral("admin"));
            m_admin = true;
        }
        return QSqlDatabase::database(QStringLiteral("admin"), false);
    }
    // Runs the statements of one version of the program's own script, as the update runs them.
    void ExecutaVersao(int versao) {
        int n = 0;
        for (const TComandoScript& c : TScriptAtualizacao::Embutido().ComandosApos(versao - 1)) {
            if (c.Versao != versao) continue;
            QSqlQuery q(Administrador());
            EXPECT_TRUE(q.exec(c.Texto())) << c.Texto().left(200).toStdString() << "\n"
                                           << q.lastError().text().toStdString();
            ++n;
        }
        ASSERT_GT(n, 0) << "versão sem comandos: " << versao;
    }
    void ComoAdministrador(const QString& sql) {
        QSqlQuery q(Administrador());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << " " << q.lastError().text().toStdString();
    }
    static int Conta(const QString& sql, const QVariantList& v = {}) { return ValorSQL(sql, v).toInt(); }

private:
    bool m_admin = false;
};

const int kVersaoCidades = 7900;
const int kVersaoCaixa = 7910;
const int kVersaoCFOP = 10600;
const int kVersaoConversaoCFOP = 10601;
const int kVersaoChaveNFe = 10602;

}  // namespace

TEST_F(DadosIniciaisDb, BancoNovoTemOsEstadosEOsMunicipiosComOCodigoDoIBGE) {
    EXPECT_EQ(Conta("Select Count(*) From UF"), 27);
    EXPECT_EQ(ValorSQL("Select DesUF From UF Where CodUF = 'SP'").toString(), "SAO PAULO");
    EXPECT_EQ(Conta("Select Count(*) From Cidades"), 5570);
    const struct {
        const char* uf;
        int cidades;
    } estados[] = {{"SP", 645}, {"MG", 853}, {"RS", 497}, {"RR", 15}, {"DF", 1}};
    for (const auto& e : estados) EXPECT_EQ(Conta("Select Count(*) From Cidades Where UF = ?", {e.uf}), e.cidades) << e.uf;

    const struct {
        int codMun;
        const char* nome;
        const char* uf;
    } conhecidas[] = {{3509502, "CAMPINAS", "SP"},       {3550308, "SAO PAULO", "SP"},   {5300108, "BRASILIA", "DF"},
                      {3304557, "RIO DE JANEIRO", "RJ"}, {3106200, "BELO HORIZONTE", "MG"}, {4314902, "PORTO ALEGRE", "RS"},
                      {1302603, "MANAUS", "AM"},         {1100015, "ALTA FLORESTA D'OESTE", "RO"}};
    for (const auto& c : conhecidas) {
        QSqlQuery q = ExecutaSQL("Select CodCidade, DescCidade, UF From Cidades Where CodMun = ?", {c.codMun});
        ASSERT_TRUE(q.next()) << c.nome;
        EXPECT_EQ(q.value(0).toInt(), c.codMun) << c.nome;   // a loaded city is numbered by its IBGE code
        EXPECT_EQ(q.value(1).toString(), c.nome);
        EXPECT_EQ(q.value(2).toString(), c.uf) << c.nome;
        EXPECT_FALSE(q.next()) << c.nome;
        EXPECT_EQ(CodigoCidade(c.codMun), c.codMun) << c.nome;
    }
    // Every municipality has its state, whose IBGE number opens its own 7-digit code.
    EXPECT_EQ(Conta("Select Count(*) From Cidades c Where c.CodMun Is Null Or c.UF Is Null "
                    "Or c.CodMun < 1100000 Or c.CodMun > 5399999"), 0);
    EXPECT_EQ(Conta("Select Count(*) From Cidades Where UF = 'SP' And CodMun / 100000 <> 35"), 0);
    EXPECT_EQ(Conta("Select Count(*) From (Select CodMun From Cidades Group by CodMun Having Count(*) > 1)"), 0);
    EXPECT_EQ(Conta("Select Count(*) From RDB$PROCEDURES Where RDB$PROCEDURE_NAME = 'CARGA_CIDADE'"), 0);
}

// An older database: a shop that typed a few cities and renamed a state before the list came.
TEST_F(DadosIniciaisDb, AtualizacaoAcrescentaOQueFaltaSemMexerNoDaLoja) {
    ExecutaSQL("Delete From Cidades");
    ExecutaSQL("Delete From UF Where CodUF <> 'SP'");
    ExecutaSQL("Update UF Set DesUF = 'ESTADO DE SP' Where CodUF = 'SP'");
    ComoAdministrador("Drop Index Cidades_CodMun");
    const struct {
        int cod;
        const char* nome;
        QVariant codMun;
    } daLoja[] = {
        {1, "Campinas", QVariant()},                    // the same city by name, another case
        {2, "São Paulo", QVariant()},                   // and with its accent
        {3, "JUNDIAI (CENTRO)", 3525904},               // by its IBGE code, under another name
        {3106200, "OFICINA DO BAIRRO", QVariant()},     // a loaded city's number already taken
    };
    for (const auto& c : daLoja)
        ExecutaSQL("Insert into Cidades (CodCidade, DescCidade, UF, CodMun) values (?, ?, 'SP', ?)",
                   {c.cod, QString::fromUtf8(c.nome), c.codMun.isValid() ? c.codMun : QVariant(QMetaType(QMetaType::Int))});

    ExecutaVersao(kVersaoCidades);

    EXPECT_EQ(Conta("Select Count(*) From UF"), 27);
    EXPECT_EQ(ValorSQL("Select DesUF From UF Where CodUF = 'SP'").toString(), "ESTADO DE SP");
    for (const auto& c : daLoja)
        EXPECT_EQ(ValorSQL("Select DescCidade From Cidades Where CodCidade = ?", {c.cod}).toString(), QString::fromUtf8(c.nome));
    const struct {
        int codMun;
        int linhas;
    } doIbge[] = {{3509502, 0}, {3550308, 0}, {3525904, 1}, {3106200, 0}};
    for (const auto& c : doIbge) EXPECT_EQ(Conta("Select Count(*) From Cidades Where CodMun = ?", {c.codMun}), c.linhas) << c.codMun;
    EXPECT_EQ(Conta("Select Count(*) From Cidades Where DescCidade In ('CAMPINAS', 'SAO PAULO', 'JUNDIAI')"), 0);
    EXPECT_EQ(Conta("Select Count(*) From Cidades Where DescCidade = 'VALINHOS' And CodCidade = 3556206"), 1);
    EXPECT_EQ(Conta("Select Count(*) From Cidades"), 5570);   // four of the shop's, four of the list left out

    // Run again (a second workstation, a repeated update): nothing doubles.
    ComoAdministrador("Drop Index Cidades_CodMun");
    ExecutaVersao(kVersaoCidades);
    EXPECT_EQ(Conta("Select Count(*) From Cidades"), 5570);
    EXPECT_EQ(Conta("Select Count(*) From UF"), 27);
}

TEST_F(DadosIniciaisDb, BancoNovoTemAFinalizadoraDeCreditoEAsContasDoCaixa) {
    EXPECT_EQ(QuantidadeFinalizadorasCredito(), 1);
    QSqlQuery f = ExecutaSQL("Select CodFinal, DesFinal, Inativa From Finalizadoras Where FinalCred = 'S'");
    ASSERT_TRUE(f.next());
    EXPECT_EQ(f.value(0).toInt(), 99);
    EXPECT_EQ(f.value(1).toString(), "CREDITO DE CLIENTE");
    EXPECT_EQ(f.value(2).toString(), "N");
    const struct {
        const char* coluna;
        const char* tipo;
    } contas[] = {{"CodContaVendas", "C"}, {"CodContaEntradas", "D"}};
    for (const auto& c : contas) {
        const QVariant conta = ValorSQL(QStringLiteral("Select %1 From Config").arg(QLatin1String(c.coluna)));
        ASSERT_FALSE(conta.isNull()) << c.coluna;
        EXPECT_GT(conta.toInt(), 0) << c.coluna;   // an ordinary account the shop sees and renames
        EXPECT_EQ(ValorSQL("Select g.Tipo From PlanoCtContas c join PlanoCtGrupos g on g.CodGrupo = c.CodGrupo "
                           "Where c.CodConta = ?", {conta}).toString(), c.tipo)
            << c.coluna;
    }
}

TEST_F(DadosIniciaisDb, AtualizacaoDoCaixaRespeitaOQueALojaJaTem) {
    struct TCaso {
        const char* nome;
        std::function<void()> prepara;
        int codCredito;     // the credit form afterwards
        int formas;         // payment forms afterwards
    };
    const auto semCredito = [] { ExecutaSQL("Delete From Finalizadoras Where FinalCred = 'S'"); };
    const TCaso casos[] = {
        {"a loja já tem a sua", [] { ExecutaSQL("Update Finalizadoras Set CodFinal = 5, DesFinal = 'CREDITO' Where FinalCred = 'S'"); },
         5, 1},
        {"99 é de outra forma",
         [&] {
             semCredito();
             ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal) values (99, 'VALE')");
         },
         100, 2},
        {"mesmo nome sem a marca",
         [&] {
             semCredito();
             ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, FinalCred) values (7, 'CREDITO DE CLIENTE', 'N')");
         },
         7, 1},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        ExecutaSQL("Delete From Finalizadoras Where CodFinal <> 99");
        ExecutaSQL("Update or Insert into Finalizadoras (CodFinal, DesFinal, FinalCred) values (99, 'CREDITO DE CLIENTE', 'S')");
        c.prepara();
        ExecutaVersao(kVersaoCaixa);
        EXPECT_EQ(QuantidadeFinalizadorasCredito(), 1);
        EXPECT_EQ(Conta("Select CodFinal From Finalizadoras Where FinalCred = 'S'"), c.codCredito);
        EXPECT_EQ(Conta("Select Count(*) From Finalizadoras"), c.formas);
    }

    // Settings already pointing at the shop's accounts stay; empty ones get new accounts after the
    // shop's codes.
    const int vendas = Conta("Select CodContaVendas From Config");
    ExecutaVersao(kVersaoCaixa);
    EXPECT_EQ(Conta("Select CodContaVendas From Config"), vendas);
    ExecutaSQL("Update Config Set CodContaVendas = Null, CodContaEntradas = Null");
    ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (40, 'ALUGUEL', -2)");
    const int contas = Conta("Select Count(*) From PlanoCtContas");
    ExecutaVersao(kVersaoCaixa);
    EXPECT_EQ(Conta("Select CodContaVendas From Config"), 41);
    EXPECT_EQ(Conta("Select CodContaEntradas From Config"), 42);
    EXPECT_EQ(Conta("Select Count(*) From PlanoCtContas"), contas + 2);
    EXPECT_EQ(ValorSQL("Select DescConta From PlanoCtContas Where CodConta = 40").toString(), "ALUGUEL");
}

// The official table of fiscal operations, each code with its kind, and the conversions a reseller
// books a supplier's NF-e under: a new shop can enter its first purchase invoice and NF-e.
TEST_F(DadosIniciaisDb, BancoNovoTemATabelaDeCFOPEAsConversoesDeEntrada) {
    EXPECT_EQ(Conta("Select Count(*) From NatOper"), 619);
    EXPECT_EQ(Conta("Select Count(*) From NatOper Where CodNat <> CodFiscal"), 0);   // keyed by its number
    const struct {
        int primeiro;
        int codigos, tipo;
        const char* compras;
    } tipos[] = {{1, 131, 0, "S"}, {2, 125, 0, "S"}, {3, 32, 0, "S"}, {5, 154, 1, "N"}, {6, 149, 1, "N"}, {7, 28, 1, "N"}};
    for (const auto& t : tipos) {
        EXPECT_EQ(Conta("Select Count(*) From NatOper Where CodFiscal / 1000 = ? and Tipo = ? and Compras = ? and Tributacao = -1",
                        {t.primeiro, t.tipo, t.compras}),
                  t.codigos)
            << t.primeiro;
    }
    EXPECT_EQ(Conta("Select Count(*) From NatOper Where Tipo is null or DesNat is null or Trim(DesNat) = '' or Char_Length(DesNat) > 60"), 0);
    // A description too long for DESNAT is cut between words; the whole official text stays beside it.
    QSqlQuery q = ExecutaSQL("Select DesNat, InfCompl From NatOper Where CodNat = 1102");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QString::fromUtf8("Compra para comercialização"));
    EXPECT_TRUE(q.value(1).isNull());
    q = ExecutaSQL("Select DesNat, InfCompl From NatOper Where CodNat = 1403");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(),
              QString::fromUtf8("Compra para comercialização em operação com mercadoria sujeita ao regime de substituição tributária"));
    EXPECT_TRUE(q.value(1).toString().startsWith(q.value(0).toString()));
    EXPECT_FALSE(q.value(0).toString().endsWith(" "));
    EXPECT_EQ(Conta("Select Count(*) From NatOper Where InfCompl is not null and InfCompl not starting with DesNat"), 0);

    const QString conversoes = ValorSQL("Select List(s.CodFiscal || '>' || e.CodFiscal, ' ') From "
                                        "(Select * From NatOperDePara Order by CodNatSai) p "
                                        "Join NatOper s on s.CodNat = p.CodNatSai Join NatOper e on e.CodNat = p.CodNatEnt")
                                   .toString();
    EXPECT_EQ(conversoes, "5101>1102 5102>1102 5401>1403 5403>1403 5405>1403 5910>1910 5949>1949 "
                          "6101>2102 6102>2102 6401>2403 6403>2403 6404>2403 6910>2910 6949>2949");
    EXPECT_EQ(NatOperEntradaDoXML(5405), 1403);
    EXPECT_EQ(NatOperEntradaDoXML(5152), 0);
    EXPECT_EQ(Conta("Select Count(*) From RDB$PROCEDURES Where RDB$PROCEDURE_NAME STARTING WITH 'CARGA_'"), 0);
}

// An older database: the shop registered a few codes of its own and one conversion before the table
// came. It gets the codes it lacks; its own rows, keys and conversions stay as they were.
TEST_F(DadosIniciaisDb, AtualizacaoAcrescentaCFOPsEConversoesQueFaltam) {
    ExecutaSQL("Delete From NatOperDePara");
    ExecutaSQL("Delete From NatOper");
    const struct {
        int codNat, codFiscal;
        const char* desNat;
        QVariant tipo;
    } daLoja[] = {
        {1, 1102, "COMPRA P/ REVENDA", 0},       // the number under another key and description
        {2, 5102, "VENDA MERCADORIA", 1},
        {3, 1403, "COMPRA ST", QVariant()},      // no kind: it stays without one
        {5405, 9999, "CODIGO INTERNO DA LOJA", 1},  // a loaded code's key taken by another number
        {6, 5102, "VENDA 2", 1},                 // a number kept twice
    };
    for (const auto& c : daLoja)
        ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat, Tipo, Compras) values (?, ?, ?, ?, 'N')",
                   {c.codNat, c.codFiscal, c.desNat, c.tipo.isValid() ? c.tipo : QVariant(QMetaType(QMetaType::Int))});
    // The shop books its supplier's 5102 as 1403.
    ExecutaSQL("Insert into NatOperDePara (CodNatEnt, CodNatSai) values (3, 2)");
    auto linhas = [] {
        return ValorSQL("Select List(CodNat || ':' || CodFiscal || ':' || DesNat || ':' || Coalesce(Tipo, '-') || ':' || Compras, '|') "
                        "From (Select * From NatOper Where CodNat in (1, 2, 3, 5405, 6) Order by CodNat)")
            .toString();
    };
    const QString antes = linhas();

    for (int vez = 0; vez < 2; ++vez) {   // a repeated update doubles nothing
        SCOPED_TRACE(vez);
        ExecutaVersao(kVersaoCFOP);
        ExecutaVersao(kVersaoConversaoCFOP);
        EXPECT_EQ(linhas(), antes);
        // 619 codes less the three numbers the shop has and the one whose key is taken, plus its five.
        EXPECT_EQ(Conta("Select Count(*) From NatOper"), 619 - 4 + 5);
        EXPECT_EQ(Conta("Select Count(*) From NatOper Where CodFiscal = 5405"), 0);
        EXPECT_EQ(Conta("Select Tipo From NatOper Where CodNat = 6403"), 1);
        EXPECT_EQ(ValorSQL("Select Compras From NatOper Where CodNat = 2403").toString(), "S");
        // The shop's conversion of 5102 is kept alone; 5101 goes to the shop's own 1102 (key 1); 5405
        // is not in the table and so has none.
        EXPECT_EQ(NatOperEntradaDoXML(5102), 3);
        EXPECT_EQ(Conta("Select Count(*) From NatOperDePara p Join NatOper s on s.CodNat = p.CodNatSai Where s.CodFiscal = 5102"), 1);
        EXPECT_EQ(NatOperEntradaDoXML(5101), 1);
        EXPECT_EQ(NatOperEntradaDoXML(5403), 3);   // 1403 is the shop's key 3
        EXPECT_EQ(NatOperEntradaDoXML(5405), 0);
        EXPECT_EQ(NatOperEntradaDoXML(6403), 2403);
        EXPECT_EQ(Conta("Select Count(*) From NatOperDePara"), 13);
    }
}

// The access key of an invoice made unique on an older database: empty keys become NULL, which many
// invoices share; a database that already holds one key twice keeps both rows and goes without the
// key, which the update's log names, while the program still refuses the key a third time.
TEST_F(DadosIniciaisDb, AtualizacaoDaChaveDaNFeComChavesRepetidas) {
    ComoAdministrador("Drop Index UK_NF_CHAVENFE");
    ComoAdministrador("Alter Table NF Drop Constraint CK_NF_CHAVENFE");
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (1, 'AUTOPECAS FICTICIA')");
    const QString chave = "35261211222333000181550010000001231876543210";
    const struct {
        const char* numNF;
        QVariant chave;
    } notas[] = {{"1", QString()}, {"2", QString("  ")}, {"3", chave}, {"4", QVariant(QMetaType(QMetaType::QString))}};
    for (const auto& n : notas) ExecutaSQL("Insert into NF (CodFor, NumNF, ChaveNFe, Status) values (1, ?, ?, 'S')", {n.numNF, n.chave});

    ExecutaVersao(kVersaoChaveNFe);
    EXPECT_EQ(Conta("Select Count(*) From NF Where ChaveNFe is null"), 3);
    EXPECT_FALSE(Recusa([&] { ExecutaSQL("Insert into NF (CodFor, NumNF, ChaveNFe, Status) values (1, '5', ?, 'N')", {chave}); })
                     .isEmpty());
    EXPECT_FALSE(Recusa([] { ExecutaSQL("Insert into NF (CodFor, NumNF, ChaveNFe, Status) values (1, '6', '', 'N')"); }).isEmpty());

    // Two invoices with one key before the update: both stay, the key cannot be added.
    ComoAdministrador("Drop Index UK_NF_CHAVENFE");
    ComoAdministrador("Alter Table NF Drop Constraint CK_NF_CHAVENFE");
    ExecutaSQL("Insert into NF (CodFor, NumNF, ChaveNFe, Status) values (1, '0003', ?, 'S')", {chave});
    ExecutaSQL("Update Config set Versao = ?", {TextoVersao(kVersaoChaveNFe - 1)});
    const auto r = AtualizaBanco(TScriptAtualizacao::Embutido(), banco->Parametros());
    ASSERT_TRUE(r.Executou);
    bool achou = false;
    for (const auto& f : r.Falhas)
        if (f.Comando.contains("UK_NF_CHAVENFE")) achou = f.Mensagem.contains("UK_NF_CHAVENFE");
    EXPECT_TRUE(achou) << r.Falhas.size() << " falhas";
    EXPECT_EQ(Conta("Select Count(*) From NF Where ChaveNFe = ?", {chave}), 2);
    EXPECT_TRUE(ChaveNFeCadastrada(chave).has_value());
}
