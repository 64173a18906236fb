/*
 * Checks how users and their rights are saved, read back, deleted and printed, against a test
 * database. The fixture adds a small catalogue and saves the user ANA; the tests then change that
 * state through GravaUsuario and look at it with the reading functions or with direct SQL. A
 * refused or failed save must leave ANA's rights equal to kAna. The report tests compare the pages
 * with a stored text, with a count of lines and with the text printer's document.
 */
#include "foundation/BiblioBanco.h"
#include "platform/ImpressoraTexto.h"
#include "shell/Permissoes.h"
#include "support/BancoTeste.h"

using namespace orv;

namespace {

// Modules of our own, so that the tests do not depend on the catalogue's names.
void CriaCatalogoTeste() {
    // Rows of type 'R' are categories; rows of type 'N' are modules that point to one through
    // Categoria.
    ExecutaSQL("Insert Into Modulos (CodModulo, DesModulo, Tipo) Values (9000, 'CATEGORIA TESTE', 'R')");
    ExecutaSQL("Insert Into Modulos (CodModulo, DesModulo, Tipo) Values (9010, 'OUTRA CATEGORIA', 'R')");
    // This module offers inclusion, alteration, PE1 and PE11. The flags set to 'N' are rights it
    // does not offer, which the tree must leave out.
    ExecutaSQL("Insert Into Modulos (CodModulo, DesModulo, Tipo, Categoria, PermInc, PermExc, PermAlt, PermPesq, "
               "PermList, PE1, DPE1, PE11, DPE11) "
               "Values (9001, 'CLIENTES TESTE', 'N', 9000, 'S', 'N', 'S', 'N', 'N', 'S', 'Ver credito', 'S', 'Extra onze')");
    // Offers no rights at all, so it can only be granted as a whole.
    ExecutaSQL("Insert Into Modulos (CodModulo, DesModulo, Tipo, Categoria) Values (9002, 'AUDITORIA TESTE', 'N', 9000)");
    ExecutaSQL("Insert Into Modulos (CodModulo, DesModulo, Tipo, Categoria, PermInc) "
               "Values (9011, 'BANCOS TESTE', 'N', 9010, 'S')");
    ExecutaSQL("Insert Into Relatorios (IdRel, DescRelatorio, Categoria, Inativo) Values (901, 'Vendas do dia', 'Vendas', 'N')");
    ExecutaSQL("Insert Into Relatorios (IdRel, DescRelatorio, Categoria, Inativo) Values (902, 'Antigo', 'Vendas', 'S')");
}

// Builds a set of permissions from pairs of module code and right names. An empty set still grants
// the module, which differs from leaving the module out: {9002, {}} allows entry to 9002 without
// any right inside it.
TPermissoesUsuario Direitos(std::initializer_list<std::pair<int, QSet<QString>>> modulos, QSet<int> relatorios = {}) {
    TPermissoesUsuario p;
    for (const auto& [m, c] : modulos) p.Modulos.insert(m, c);
    p.Relatorios = relatorios;
    return p;
}

int Contagem(const QString& sql, const QVariantList& v = {}) { return ValorSQL(sql, v).toInt(); }

}  // namespace

class PermissoesDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        orvteste::BancoTesteDb::SetUp();
        if (IsSkipped()) return;
        CriaCatalogoTeste();
        // The name goes in as lower case and the full name with blanks around it, so that the
        // tests can see both normalised. A failure here keeps the test body from running.
        ASSERT_TRUE(GravaUsuario('I', {"ana", " Ana Souza ", true, false},
                                 Direitos({{9001, {"INCLUSAO", "PE1"}}, {9002, {}}}, {901}), "ADMIN"));
    }
    // The same rights that SetUp saves. Change both together, or the comparisons with the
    // unchanged state fail.
    const TPermissoesUsuario kAna = Direitos({{9001, {"INCLUSAO", "PE1"}}, {9002, {}}}, {901});
};

TEST_F(PermissoesDb, IncluiUsuarioComDireitosEReleLosIguais) {
    const auto d = LeUsuario("ANA");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->NomeUsu, "ANA SOUZA");  // upper case, trimmed
    EXPECT_TRUE(d->FazBackup);
    EXPECT_FALSE(d->Inativo);
    // Found by a lower-case name although it is stored in capitals; the whole set is compared,
    // reports included.
    EXPECT_EQ(CarregaPermissoesUsuario("ana"), kAna);
    EXPECT_EQ(ModulosDoUsuario("ANA"), QStringList({"9001", "9002"}));
    // The extra right PE1 comes back as the number 1.
    EXPECT_EQ(DireitosExtras("ANA", 9001), QSet<int>({1}));
    EXPECT_TRUE(TemDireito("ANA", 9001, "inclusao"));
    EXPECT_FALSE(TemDireito("ANA", 9001, "EXCLUSAO"));
    // Without a right name the question is only whether the module is granted.
    EXPECT_TRUE(TemDireito("ANA", 9002));
    EXPECT_FALSE(TemDireito("ANA", 9011));
    // A name that is not a right raises an error instead of answering false, so a misspelt right
    // is not taken for a missing one.
    EXPECT_THROW(TemDireito("ANA", 9001, "SENHA"), EOrvalis);
    // The module granted without rights is a row with the key columns only.
    EXPECT_EQ(Contagem("Select Count(1) From Acesso Where Usuario = 'ANA' And CodModulo = 9002 And Inclusao Is Null"), 1);
}

TEST_F(PermissoesDb, AlteracaoSubstituiOsDireitos) {
    // Modules 9001 and 9002 and report 901 are absent here, so the save must remove them as well
    // as add 9011.
    const auto novos = Direitos({{9011, {"INCLUSAO"}}});
    ASSERT_TRUE(GravaUsuario('A', {"ANA", "ANA S", false, true}, novos, "ADMIN"));
    EXPECT_EQ(CarregaPermissoesUsuario("ANA"), novos);
    const auto d = LeUsuario("ANA");
    EXPECT_EQ(d->NomeUsu, "ANA S");
    EXPECT_FALSE(d->FazBackup);
    EXPECT_TRUE(d->Inativo);
}

// The old behaviour went on after a failed insert and committed the rest: the user was left with
// part of his rights. Now the failure undoes the whole save.
TEST_F(PermissoesDb, FalhaNoMeioDosDireitosDeixaOsAntigosInteiros) {
    ExecutaSQL("CREATE EXCEPTION E_TESTE_ACESSO 'falha provocada'");
    // Refuses only rows of module 9002, one of the three granted below, so the save breaks while
    // the rights are being written.
    ExecutaSQL("CREATE TRIGGER TRG_TESTE_ACESSO FOR ACESSO BEFORE INSERT AS "
               "BEGIN IF (NEW.CODMODULO = 9002) THEN EXCEPTION E_TESTE_ACESSO; END");
    try {
        GravaUsuario('A', {"ANA", "OUTRO NOME", false, false},
                     Direitos({{9001, {"ALTERACAO"}}, {9002, {}}, {9011, {"INCLUSAO"}}}), "ADMIN");
        FAIL() << "deveria recusar";
    } catch (const EOrvalis& e) {
        // A fixed first line for the user, followed by the database's own text.
        EXPECT_TRUE(e.Mensagem().startsWith("Ocorreu um erro ao confirmar alterações!\r\n")) << e.Mensagem().toStdString();
        EXPECT_TRUE(e.Mensagem().contains("falha provocada"));
    }
    EXPECT_EQ(CarregaPermissoesUsuario("ANA"), kAna);
    // The full name is back too, which shows that the user row and the rights belong to one
    // transaction.
    EXPECT_EQ(LeUsuario("ANA")->NomeUsu, "ANA SOUZA");
}

TEST_F(PermissoesDb, ExcluirLevaOsDireitosEUmNovoDeMesmoNomeNasceSemNenhum) {
    // Queues a yes for the confirmation question that the deletion asks.
    dialogos.Respostas = {true};
    ASSERT_TRUE(GravaUsuario('E', {"ANA", "", false, false}, {}, "ADMIN"));
    EXPECT_EQ(dialogos.Perguntas, QStringList({"Deseja excluir o usuario?"}));
    EXPECT_EQ(Contagem("Select Count(1) From Acesso Where Usuario = 'ANA'"), 0);
    EXPECT_EQ(Contagem("Select Count(1) From AcessoRD Where Usuario = 'ANA'"), 0);
    // Rights are stored by user name, so rows left behind would pass to the new ANA.
    ASSERT_TRUE(GravaUsuario('I', {"ANA", "ANA NOVA", false, false}, {}, "ADMIN"));
    EXPECT_EQ(CarregaPermissoesUsuario("ANA"), TPermissoesUsuario{});
}

TEST_F(PermissoesDb, ExclusaoRecusadaOuNegadaNaoMudaNada) {
    // Answering no makes the save return false, without an exception and without touching the
    // user.
    dialogos.Respostas = {false};
    EXPECT_FALSE(GravaUsuario('E', {"ANA", "", false, false}, {}, "ADMIN"));
    EXPECT_TRUE(LeUsuario("ANA").has_value());
    try {
        // The user to be deleted is also the one doing the deleting; the difference between "ana"
        // and "ANA" must not hide that.
        GravaUsuario('E', {"ana", "", false, false}, {}, "ANA");
        FAIL();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Esse usuário não pode ser excluído!");
    }
    EXPECT_EQ(CarregaPermissoesUsuario("ANA"), kAna);
}

TEST_F(PermissoesDb, DadosInvalidosSaoRecusadosSemGravar) {
    struct Caso {
        char modo;
        TDadosUsuario dados;
        TPermissoesUsuario direitos;
        const char* mensagem;
    };
    // Each row breaks one rule. The lengths are one past the limit: ABCDEFGHIJK has 11 letters
    // where 10 are allowed, and the full name has 41 where 40 are allowed. The last row alters a
    // user who does not exist.
    const Caso casos[] = {
        {'I', {"  ", "NOME", false, false}, {}, "Usuário deve ser informado!"},
        {'I', {"BETO", "  ", false, false}, {}, "Nome do usuário deve ser informado!"},
        {'I', {"ABCDEFGHIJK", "NOME", false, false}, {}, "Usuário deve ter no máximo 10 caracteres!"},
        {'I', {"BETO", QString(41, 'X'), false, false}, {}, "Nome do usuário deve ter no máximo 40 caracteres!"},
        {'I', {"ana", "OUTRA ANA", false, false}, {}, "Nome de usuário já cadastrado!"},
        {'I', {"BETO", "BETO", false, false}, Direitos({{9999, {}}}),
         "O módulo 9999 não existe mais!\r\nFeche e abra novamente o cadastro de usuários!"},
        {'I', {"BETO", "BETO", false, false}, Direitos({{9000, {}}}),  // a category is not a module
         "O módulo 9000 não existe mais!\r\nFeche e abra novamente o cadastro de usuários!"},
        {'I', {"BETO", "BETO", false, false}, Direitos({}, {555}),
         "O relatório dinâmico 555 não existe mais!\r\nFeche e abra novamente o cadastro de usuários!"},
        {'A', {"BETO", "BETO", false, false}, {},
         "Usuário não encontrado! Ele pode ter sido excluído em outra estação!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        try {
            GravaUsuario(c.modo, c.dados, c.direitos, "ADMIN");
            // Unlike FAIL, this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "aceitou";
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), QString::fromUtf8(c.mensagem));
        }
        // No case may leave BETO behind, not even those refused because of a module or a report.
        EXPECT_FALSE(LeUsuario("BETO").has_value());
    }
    // The attempt to include "ana" again must not have touched the rights of the existing ANA.
    EXPECT_EQ(CarregaPermissoesUsuario("ANA"), kAna);
}

// One workstation saves the rights tree of a user that another workstation has just deleted.
TEST_F(PermissoesDb, SalvarUsuarioExcluidoEmOutraEstacaoNaoDeixaDireitosOrfaos) {
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    // Runs on the second connection, so the deletion comes from outside the session that saves
    // below.
    ExecutaSQL("Delete From Usuarios Where Usuario = 'ANA'", {}, outra);
    try {
        GravaUsuario('A', {"ANA", "ANA", false, false}, kAna, "ADMIN");
        FAIL();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Usuário não encontrado! Ele pode ter sido excluído em outra estação!");
    }
    // Rights written before the missing user was noticed would show up here as rows without an
    // owner.
    EXPECT_EQ(Contagem("Select Count(1) From Acesso Where Usuario = 'ANA'"), 0);
    EXPECT_EQ(Contagem("Select Count(1) From AcessoRD Where Usuario = 'ANA'"), 0);
}

TEST_F(PermissoesDb, EliminarSenhaDeixaAVaziaParaOProximoLogin) {
    // Any text will do, since only its removal is checked.
    ExecutaSQL("Update Usuarios Set Senha = 'hash-qualquer' Where Usuario = 'ANA'");
    EliminaSenhaUsuario(" ana ");
    // Null is the state of a user who has not chosen a password yet, and the next login treats it
    // as a first access.
    EXPECT_TRUE(ValorSQL("Select Senha From Usuarios Where Usuario = 'ANA'").isNull());
    EXPECT_THROW(EliminaSenhaUsuario("NINGUEM"), EOrvalis);
    // The support login: whoever cleared it would take it over at the next login.
    ExecutaSQL("Insert Into Usuarios (Usuario, NomeUsu, Senha) Values ('SUPORTE', 'SUPORTE', 'hash-do-suporte')");
    try {
        EliminaSenhaUsuario(" suporte ");
        FAIL() << "eliminou a senha do suporte";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "A senha do usuário de suporte técnico não pode ser eliminada!");
    }
    // The refusal must come before the update, so the stored text is still the same.
    EXPECT_EQ(ValorSQL("Select Senha From Usuarios Where Usuario = 'SUPORTE'").toString(), "hash-do-suporte");
}

TEST_F(PermissoesDb, ArvoreDeModulosEDeRelatorios) {
    QList<TCategoriaArvore> arvore = MontaArvorePermissoes();
    // Points into arvore, so the list must stay alive and unchanged while it is used. The search
    // is by code because the catalogue may hold other categories.
    const TCategoriaArvore* teste = nullptr;
    for (const TCategoriaArvore& c : arvore)
        if (c.CodModulo == 9000) teste = &c;
    ASSERT_NE(teste, nullptr);
    ASSERT_EQ(teste->Modulos.size(), 2);
    EXPECT_EQ(teste->Modulos[0].Nome, "AUDITORIA TESTE");  // by name
    EXPECT_TRUE(teste->Modulos[0].Direitos.isEmpty());
    const auto& d = teste->Modulos[1].Direitos;
    QStringList colunas, legendas;
    for (const TDireitoArvore& x : d) {
        colunas << x.Coluna;
        legendas << x.Legenda;
    }
    // The rights marked 'N' are gone, and the rest keep a fixed order with PE1 before PE11. The
    // captions of the extra rights come from DPE1 and DPE11 in the catalogue.
    EXPECT_EQ(colunas, QStringList({"INCLUSAO", "ALTERACAO", "PE1", "PE11"}));
    EXPECT_EQ(legendas, QStringList({"Inclusão", "Alteração", "Ver credito", "Extra onze"}));

    const QList<TCategoriaRelatorios> rel = MontaArvoreRelatorios();
    bool achou = false;
    for (const TCategoriaRelatorios& c : rel)
        if (c.Categoria == "Vendas") {
            achou = true;
            ASSERT_EQ(c.Relatorios.size(), 2);  // the inactive one too
            // Sorted by description: "Antigo" comes before "Vendas do dia" although its number,
            // 902, is the higher one.
            EXPECT_EQ(c.Relatorios[0].Descricao, "Antigo");
        }
    EXPECT_TRUE(achou);
}

TEST_F(PermissoesDb, RelatorioDePermissoesPrimeiraPagina) {
    // Rights of other users in the test database would change the printed page, so only ANA's are
    // kept.
    ExecutaSQL("Delete From Acesso Where Usuario <> 'ANA'");
    ExecutaSQL("Update Acesso Set PE11 = 'S' Where Usuario = 'ANA' And CodModulo = 9001");  // never printed
    ASSERT_TRUE(GravaUsuario('I', {"BIA", "BIA", false, false},
                             Direitos({{9011, {"INCLUSAO"}}, {9001, {"ALTERACAO"}}, {9002, {}}}), "ADMIN"));
    const QList<QStringList> paginas = PaginasPermissoes();
    ASSERT_EQ(paginas.size(), 1);
    // A page has its full number of lines even when the text ends earlier; the unused ones are
    // there as empty lines.
    ASSERT_EQ(paginas[0].size(), kLinhasPaginaPermissoes);
    const QByteArray texto = paginas[0].join('\n').toUtf8() + '\n';
    EXPECT_EQ(texto, orvteste::Golden("shell/permissoes_pagina1.txt", texto));
    EXPECT_FALSE(texto.contains("Extra onze"));
}

TEST_F(PermissoesDb, RelatorioDePermissoesQuebraPaginaSemPerderLinhas) {
    ExecutaSQL("Delete From Acesso Where Usuario <> 'ANA'");
    // 30 modules of two lines each: the page breaks after the row that passes line 59.
    TPermissoesUsuario muitos;
    for (int i = 0; i < 30; ++i) {
        // The number in the name has two digits, so sorting by name gives the same order as
        // sorting by code.
        ExecutaSQL("Insert Into Modulos (CodModulo, DesModulo, Tipo, Categoria, PermInc, PermExc, PermAlt, PermPesq, PermList) "
                   "Values (?, ?, 'N', 9010, 'S', 'S', 'S', 'S', 'S')",
                   {9100 + i, QString("MODULO %1").arg(i, 2, 10, QChar('0'))});
        // One module has all five rights and the other 29 have one each, which gives the 5 + 29 =
        // 34 rights counted below.
        muitos.Modulos.insert(9100 + i, i == 24 ? QSet<QString>{"INCLUSAO", "EXCLUSAO", "ALTERACAO", "PESQUISA", "LISTAGEM"}
                                                 : QSet<QString>{"INCLUSAO"});
    }
    ASSERT_TRUE(GravaUsuario('I', {"CAIO", "CAIO", false, false}, muitos, "ADMIN"));
    const QList<QStringList> paginas = PaginasPermissoes();
    ASSERT_GE(paginas.size(), 2);
    int linhasComTexto = 0, ultimaPagina1 = 0;
    for (int p = 0; p < paginas.size(); ++p)
        for (int l = 0; l < paginas[p].size(); ++l)
            if (!paginas[p][l].isEmpty()) {
                ++linhasComTexto;
                // Turns the zero-based index into a line number, so that it can be compared with
                // 59 and with the page length.
                if (p == 0) ultimaPagina1 = l + 1;
            }
    // ANA: user, 1 category, 2 modules, 2 rights; CAIO: user, 1 category, 30 modules, 34 rights;
    // plus the two header lines of the first page.
    EXPECT_EQ(linhasComTexto, 2 + (1 + 1 + 2 + 2) + (1 + 1 + 30 + 34));
    EXPECT_GT(ultimaPagina1, 59);
    EXPECT_LE(ultimaPagina1, kLinhasPaginaPermissoes);
    EXPECT_TRUE(paginas[1][0].isEmpty());   // printing goes on at line 2
    EXPECT_FALSE(paginas[1][1].isEmpty());
}

TEST_F(PermissoesDb, RelatorioNaImpressoraDeTexto) {
    DefineVisualizador(nullptr);  // without a preview the document is only kept
    TImpressoraTexto rdp;
    ImprimePermissoes(rdp);
    // The checks below dereference the document, so the test stops here if there is none.
    ASSERT_NE(rdp.Documento(), nullptr);
    const QList<QStringList> paginas = PaginasPermissoes();
    // Both sides come from the same data, so the printed document must split into the same pages
    // as the plain lists.
    ASSERT_EQ(rdp.Documento()->QuantidadePaginas(), paginas.size());
    EXPECT_EQ(rdp.Documento()->LinhasPagina(0), paginas[0]);
    EXPECT_EQ(rdp.Documento()->Config.TamanhoQteColunas, 80);
}

// The support login is the installation's: the users window cannot create it, under any spelling.
TEST_F(PermissoesDb, NomeDoSuporteEReservado) {
    // The second spelling becomes SUPORTE once trimmed and put in capitals, so the check has to
    // work on the normalised name.
    for (const char* nome : {"SUPORTE", " suporte "}) {
        try {
            GravaUsuario('I', {nome, "INTRUSO", false, false}, {}, "ADMIN");
            ADD_FAILURE() << "aceitou " << nome;
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), "O nome de usuário SUPORTE é reservado ao suporte técnico!");
        }
    }
    // Looks for the normalised name, the form in which either attempt would have been stored.
    EXPECT_EQ(Contagem("Select Count(1) From Usuarios Where Usuario = 'SUPORTE'"), 0);
}
