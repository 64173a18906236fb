// What a new database carries for a shop's first day (the states, Brazil's municipalities with their
// IBGE codes, the customer-credit payment form and the sales and entries accounts), and what the
// schema update adds to a shop's older database without touching the shop's own rows.
#include "finance/caixa/TerminalFinanceiro.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "foundation/Instalacao.h"
#include "shell/AtualizaBanco.h"
#include "support/BancoTeste.h"

#include <QSqlError>
#include <QSqlQuery>
#include <functional>

using namespace orv;
using orv::caixa::QuantidadeFinalizadorasCredito;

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
