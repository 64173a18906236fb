#include "foundation/BiblioBanco.h"
#include "foundation/Instalacao.h"
#include "shell/AtualizaBanco.h"
#include "shell/BancoNovo.h"
#include "support/BancoTeste.h"

#include <QSet>
#include <QSqlQuery>

using namespace orv;

namespace {

QStringList Coluna(const QString& sql, const QVariantList& valores = {}) {
    QSqlQuery q = ExecutaSQL(sql, valores);
    QStringList l;
    while (q.next()) l << q.value(0).toString().trimmed();
    return l;
}

// Module codes that the main menu and tool bar carry as Tag, plus the rights modules named by the
// windows themselves (product search 78, the customer card of the sales terminal 168, fiscal
// routines without a menu entry).
const int kModulosDoMenu[] = {
    1,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,  19,  20,  21,  22,
    23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  34,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,
    45,  46,  47,  48,  49,  50,  51,  52,  53,  55,  57,  59,  61,  62,  63,  64,  69,  70,  71,  74,  75,
    76,  77,  78,  81,  82,  83,  85,  86,  87,  88,  89,  90,  91,  92,  94,  95,  96,  97,  98,  99,  100,
    101, 103, 104, 105, 107, 108, 109, 110, 111, 112, 113, 116, 117, 118, 119, 120, 121, 122, 123, 125, 126,
    128, 129, 132, 133, 134, 136, 137, 148, 149, 150, 151, 153, 158, 159, 160, 161, 162, 163, 164, 165, 166,
    167, 168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187,
    188, 189, 190, 191, 192, 193};

}  // namespace

TEST(Esquema, ScriptEmbutidoLidoPorInteiroComOBaseNaFaixaDaShell) {
    const TScriptAtualizacao& s = TScriptAtualizacao::Embutido();
    QList<TComandoScript> cmds;
    ASSERT_NO_THROW(cmds = s.ComandosApos(0));
    ASSERT_FALSE(cmds.isEmpty());
    EXPECT_EQ(cmds.first().Versao, 6001);
    EXPECT_TRUE(cmds.first().Texto().startsWith("CREATE TABLE CONFIG")) << cmds.first().Texto().toStdString();
    EXPECT_EQ(s.VersaoPrograma(), cmds.last().Versao);
    // nothing of the shell's base may leak out of its range, and the range is really used
    int daShell = 0;
    for (const auto& c : cmds)
        if (c.Versao < 6100) {
            EXPECT_GE(c.Versao, 6001);
            ++daShell;
        }
    EXPECT_GT(daShell, 100);  // tables, fixed rows and the catalogue of modules
}

class EsquemaDb : public orvteste::BancoTesteDb {};

TEST_F(EsquemaDb, BancoNovoTemUmaLinhaDeConfigNaVersaoDoPrograma) {
    EXPECT_EQ(ValorSQL("Select Count(1) From Config").toInt(), 1);
    EXPECT_EQ(VersaoArmazenada(zcnOrvalis()), TScriptAtualizacao::Embutido().VersaoPrograma());
    // The tests' databases are copies of one made as the run starts, which may be before midnight.
    const QDate atualizacao = ValorSQL("Select DataAtualizacao From Config").toDate();
    EXPECT_TRUE(atualizacao == QDate::currentDate() || atualizacao == QDate::currentDate().addDays(-1)) << atualizacao.toString().toStdString();
    // the row is the only one: a second is refused by its key, whatever the program tries
    EXPECT_THROW(ExecutaSQL("Insert Into Config (Versao) Values ('C0001')"), EBancoDados);
    EXPECT_THROW(ExecutaSQL("Insert Into Config (CodConfig, Versao) Values (2, 'C0001')"), EBancoDados);
    EXPECT_EQ(ValorSQL("Select Count(1) From Config").toInt(), 1);
}

TEST_F(EsquemaDb, LinhaDeConfigComOsValoresDoScript) {
    struct Caso {
        const char* coluna;
        QVariant esperado;
    };
    const Caso casos[] = {
        {"TIPOVENDAPADRAO", 1}, {"PRECOPED", 2},          {"PRECOOS", 2},         {"DIASVALORC", 0},
        {"ASSUMIRORC", "N"},    {"EXPPVCPFISCAL", "S"},   {"EXPORTASERVPDV", "N"}, {"MOSTRARMODPESPROD", "N"},
        {"TPORIGEM", 0},        {"NFGERADUP", "N"},       {"HABILITAFRETE", "N"},  {"CXUNICPORUSU", "S"},
        {"COMPENSACARTAO", "N"}, {"TEMENTRSEP", "N"},     {"SENHASEP", "S"},       {"TLS", "N"},
        {"EXPANDIRLOGO", "N"},  {"DEVITEMCXABERTO", "N"}, {"EXPNFAVULSA", "N"},    {"CORIDENTIFICACAO", -16777201},
    };
    for (const Caso& c : casos) {
        const QVariant v = ValorSQL(QStringLiteral("Select %1 From Config").arg(c.coluna));
        EXPECT_EQ(v.toString().trimmed(), c.esperado.toString()) << c.coluna;
    }
}

TEST_F(EsquemaDb, SegredosCabemCifrados) {
    // Codifica's output for the longest password the window takes must fit the three columns
    const QStringList cols = {"CONFIG.SENHASMTP", "CONFIG.SENHASERVIDORREMOTO", "SERVIDORESREMOTOS.SENHA"};
    for (const QString& c : cols) {
        const QStringList p = c.split('.');
        const int largura = ValorSQL("Select F.RDB$CHARACTER_LENGTH From RDB$RELATION_FIELDS R "
                                     "Join RDB$FIELDS F On F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                                     "Where R.RDB$RELATION_NAME = ? And R.RDB$FIELD_NAME = ?",
                                     {p[0], p[1]})
                                .toInt();
        EXPECT_GE(largura, 200) << c.toStdString();
    }
}

TEST_F(EsquemaDb, TodaTabelaTemChavePrimaria) {
    const QStringList semChave = Coluna(
        "Select R.RDB$RELATION_NAME From RDB$RELATIONS R "
        "Where Coalesce(R.RDB$SYSTEM_FLAG, 0) = 0 And R.RDB$VIEW_BLR Is Null "
        "And Not Exists (Select 1 From RDB$RELATION_CONSTRAINTS C "
        "  Where C.RDB$RELATION_NAME = R.RDB$RELATION_NAME And C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY') "
        "Order By 1");
    EXPECT_TRUE(semChave.isEmpty()) << semChave.join(", ").toStdString();
}

TEST_F(EsquemaDb, TodaRestricaoTemNomeComOPrefixoDoTipo) {
    // A refusal is turned into the system's message by the constraint's name: an unnamed
    // constraint (INTEG_nn) or one whose prefix lies about its kind cannot be told apart.
    QSqlQuery q = ExecutaSQL(
        "Select RDB$CONSTRAINT_NAME, RDB$CONSTRAINT_TYPE, RDB$RELATION_NAME From RDB$RELATION_CONSTRAINTS "
        "Where RDB$CONSTRAINT_TYPE In ('PRIMARY KEY', 'FOREIGN KEY', 'UNIQUE', 'CHECK') "
        "And RDB$RELATION_NAME Not Starting With 'RDB$' And RDB$RELATION_NAME Not Starting With 'MON$' "
        "And RDB$RELATION_NAME Not Starting With 'SEC$'");
    const QHash<QString, QString> prefixo = {
        {"PRIMARY KEY", "PK_"}, {"FOREIGN KEY", "FK_"}, {"UNIQUE", "UK_"}, {"CHECK", "CK_"}};
    int total = 0;
    while (q.next()) {
        ++total;
        const QString nome = q.value(0).toString().trimmed();
        const QString tipo = q.value(1).toString().trimmed();
        EXPECT_TRUE(nome.startsWith(prefixo.value(tipo)))
            << nome.toStdString() << " (" << tipo.toStdString() << ") em " << q.value(2).toString().trimmed().toStdString();
    }
    EXPECT_GT(total, 20);
}

TEST_F(EsquemaDb, TiposDeVendaFixos) {
    EXPECT_EQ(Coluna("Select CodTipoVenda || '=' || DescTipoVenda From TipoVenda Order By CodTipoVenda"),
              QStringList({"1=PRESENCIAL", "2=INTERNET", "3=TELEMARKETING"}));
}

TEST_F(EsquemaDb, CatalogoDeModulosCobreOMenuComCategoriasValidas) {
    const QStringList modulos = Coluna("Select CodModulo From Modulos Where Tipo = 'N'");
    const QSet<QString> existentes(modulos.begin(), modulos.end());
    for (int c : kModulosDoMenu) EXPECT_TRUE(existentes.contains(QString::number(c))) << "módulo " << c;

    // every module hangs under a category, or the rights tree would never show it
    EXPECT_EQ(Coluna("Select M.CodModulo From Modulos M Where M.Tipo = 'N' And Not Exists "
                     "(Select 1 From Modulos C Where C.CodModulo = M.Categoria And C.Tipo = 'R')"),
              QStringList());
    // an extra right without its caption would be an unnamed node of the tree
    QStringList semTitulo;
    for (int n = 1; n <= 12; ++n)
        semTitulo << Coluna(QStringLiteral("Select CodModulo || ':PE%1' From Modulos Where PE%1 = 'S' "
                                           "And Coalesce(Trim(DPE%1), '') = ''")
                                .arg(n));
    EXPECT_TRUE(semTitulo.isEmpty()) << semTitulo.join(", ").toStdString();
    // names as the catalogue gives them
    struct Caso {
        int codigo;
        const char* nome;
        const char* categoria;
    };
    const Caso casos[] = {{26, "CADASTRO DE USUARIOS", "CADASTROS"},
                          {155, "ROTINAS FISCAIS", nullptr},
                          {174, "EMISSAO DE NF MANUAL", "ROTINAS FISCAIS"},
                          {178, "MOVIMENTAÇÃO FINANCEIRA", "CAIXA E BANCOS"},
                          {136, "DEMONSTRAÇÃO RESULTADO EXERCÍCIO", "RELATORIOS"}};
    for (const Caso& c : casos) {
        EXPECT_EQ(ValorSQL("Select DesModulo From Modulos Where CodModulo = ?", {c.codigo}).toString(),
                  QString::fromUtf8(c.nome));
        if (c.categoria) {
            EXPECT_EQ(ValorSQL("Select C.DesModulo From Modulos M Join Modulos C On C.CodModulo = M.Categoria "
                               "Where M.CodModulo = ?",
                               {c.codigo})
                          .toString(),
                      c.categoria);
        }
    }
    EXPECT_EQ(Coluna("Select PE1 || PE2 || PE3 || PE4 || Coalesce(PE5, '-') || DPE4 From Modulos Where CodModulo = 182"),
              QStringList({"SSSS-Exportar para Excel"}));
}

TEST_F(EsquemaDb, UsuarioInicialTemTodoModuloECodigoDadoPeloBanco) {
    const int modulos = ValorSQL("Select Count(1) From Modulos Where Tipo = 'N'").toInt();
    CriaUsuarioInicial(zcnOrvalis(), "OUTRO");
    for (const QString& u : {Instalacao::UsuarioInicial(), QStringLiteral("OUTRO")}) {
        EXPECT_EQ(ValorSQL("Select Count(1) From Acesso Where Usuario = ?", {u}).toInt(), modulos) << u.toStdString();
        EXPECT_EQ(ValorSQL("Select Count(1) From Acesso Where Usuario = ? And (PE12 <> 'S' Or Inclusao <> 'S')", {u})
                      .toInt(),
                  0);
        EXPECT_TRUE(ValorSQL("Select Senha From Usuarios Where Usuario = ?", {u}).isNull());
    }
    // categories are not granted: they are nodes of the tree, not modules
    EXPECT_EQ(ValorSQL("Select Count(1) From Acesso A Join Modulos M On M.CodModulo = A.CodModulo Where M.Tipo = 'R'")
                  .toInt(),
              0);
    ExecutaSQL("Insert Into Usuarios (Usuario, NomeUsu, FazBackup, Inativo) Values ('TERCEIRO', 'T', 'N', 'N')");
    const QStringList codigos = Coluna("Select CodUsuario From Usuarios Order By CodUsuario");
    EXPECT_EQ(codigos.size(), 3);
    EXPECT_EQ(QSet<QString>(codigos.begin(), codigos.end()).size(), 3);
    EXPECT_FALSE(codigos.contains(QString()));
}

TEST_F(EsquemaDb, ExcluirUsuarioLevaSeusDireitos) {
    // The users window deletes only the USUARIOS row; a new user of the same name must not
    // inherit the rights of the old one.
    CriaUsuarioInicial(zcnOrvalis(), "FULANO");
    // (a new database already holds the stored report of zeroed products)
    ExecutaSQL("Insert Into Relatorios (IdRel, DescRelatorio, Categoria, Inativo) Values (1001, 'R', 'C', 'N')");
    ExecutaSQL("Insert Into AcessoRD (Usuario, IdRel) Values ('FULANO', 1001)");
    ASSERT_GT(ValorSQL("Select Count(1) From Acesso Where Usuario = 'FULANO'").toInt(), 0);
    ExecutaSQL("Delete From Usuarios Where Usuario = 'FULANO'");
    EXPECT_EQ(ValorSQL("Select Count(1) From Acesso Where Usuario = 'FULANO'").toInt(), 0);
    EXPECT_EQ(ValorSQL("Select Count(1) From AcessoRD Where Usuario = 'FULANO'").toInt(), 0);
    // a right for a user that does not exist is refused by name
    try {
        ExecutaSQL("Insert Into Acesso (Usuario, CodModulo) Values ('NINGUEM', 26)");
        ADD_FAILURE() << "aceitou direito de usuário inexistente";
    } catch (const EBancoDados& e) {
        EXPECT_TRUE(e.ChaveEstrangeira());
        EXPECT_TRUE(e.TextoServidor().contains("FK_ACESSO_USUARIOS")) << e.TextoServidor().toStdString();
    }
}

TEST_F(EsquemaDb, AuditoriaSoComAsColunasDoRegistro) {
    // GravaAuditoria inserts with its own column list; the key is the database's
    for (int i = 0; i < 2; ++i)
        ExecutaSQL("Insert into Auditoria (Data, Hora, Usuario, Modulo, Relato, Terminal) "
                   "Values (Current_Date, '09:05', 'ADMIN', 'PEDIDOS', ?, 'CAIXA1')",
                   {QStringLiteral("PV %1 cancelado").arg(i)});
    EXPECT_EQ(ValorSQL("Select Count(Distinct CodAuditoria) From Auditoria").toInt(), 2);
    EXPECT_EQ(Coluna("Select RDB$INDEX_NAME From RDB$INDICES Where RDB$RELATION_NAME = 'AUDITORIA' "
                     "And RDB$INDEX_NAME Starting With 'AUDITORIA_' Order By 1"),
              QStringList({"AUDITORIA_DATA", "AUDITORIA_MOD", "AUDITORIA_USU"}));
}

TEST_F(EsquemaDb, DataDaAtualizacaoSegueAVersao) {
    ExecutaSQL("Update Config set DataAtualizacao = '2020-01-01'");
    ExecutaSQL("Update Config set Empresa = 'X'");
    EXPECT_EQ(ValorSQL("Select DataAtualizacao From Config").toDate(), QDate(2020, 1, 1));
    ExecutaSQL("Update Config set Versao = 'C9998'");
    // The tests' databases are copies of one made as the run starts, which may be before midnight.
    const QDate atualizacao = ValorSQL("Select DataAtualizacao From Config").toDate();
    EXPECT_TRUE(atualizacao == QDate::currentDate() || atualizacao == QDate::currentDate().addDays(-1)) << atualizacao.toString().toStdString();
}
