/*
 * Checks a supplier's path from validation to storage: ValidaFornecedor judges a record against
 * facts passed in, FatosFornecedor gathers those facts from the database, and GravaFornecedor
 * writes the record with its manufacturers and encoded password. The validation cases need no
 * database; the others share a fixture with three manufacturers. Saving in mode 'I' fills in the
 * record's code, which later loads and changes depend on. The workstation test redirects the
 * program folder, which is global, and restores it last.
 */
#include "foundation/BiblioBanco.h"
#include "foundation/ChaveLoja.h"
#include "foundation/Cifra.h"
#include "foundation/Instalacao.h"
#include "partners/Fornecedores.h"
#include "support/BancoTeste.h"

using namespace orv;

namespace {
// Gives a supplier with just a name, enough to pass validation, so that what a test sets
// afterwards is what decides the outcome.
TFornecedor Forn(const QString& nome) {
    TFornecedor f;
    f.Nome = nome;
    return f;
}
// Stands in for the question put to the user: whatever is asked, the answer is the one chosen by
// the test.
auto Responde(bool sim) {
    return [sim](const QString&) { return sim; };
}
}  // namespace

TEST(ValidaFornecedor, RecusasNaOrdemDaJanela) {
    // Builds each case from the same valid record with a change or two, so the refusal can be
    // traced to that change.
    const auto com = [](std::function<void(TFornecedor&)> muda) {
        TFornecedor f = Forn("AUTO PECAS");
        muda(f);
        return f;
    };
    // Facts left at their defaults raise no objection: group, account and UF exist and nobody else
    // has the CNPJ. Each of these variants turns one of them around.
    TFatosFornecedor outro;
    outro.CNPJDeOutro = 3;
    TFatosFornecedor semGrupo;
    semGrupo.GrupoExiste = false;
    TFatosFornecedor semConta;
    semConta.ContaExiste = false;
    TFatosFornecedor semUF;
    semUF.UFExiste = false;
    const struct {
        // The mode matters to the code: "x" is refused in 'A', while the next row has the same
        // code in 'I' and is stopped by its blank name. The length cases sit one above the limit:
        // 61 for 60, 256 for 255 and 7 for 6.
        QChar modo;
        TFornecedor f;
        TFatosFornecedor fatos;
        // Counts in the last row, where UF and IE are both filled and the refusal follows from
        // answering no. The same record passes further down when the answer is yes.
        bool resposta;
        QString msg, campo;
    } casos[] = {
        {'A', com([](TFornecedor& f) { f.Codigo = "x"; }), {}, true, "Código do fornecedor não é um valor válido!", "Codigo"},
        {'I', com([](TFornecedor& f) { f.Nome = " "; f.Codigo = "x"; }), {}, true, "Nome do fornecedor deve ser informado!", "Nome"},
        {'I', com([](TFornecedor& f) { f.Nome = QString(61, 'N'); }), {}, true, "Nome do fornecedor pode ter no máximo 60 caracteres!", "Nome"},
        {'I', com([](TFornecedor& f) { f.Observacao = QString(256, '%'); }), {}, true, "Observação pode ter no máximo 255 caracteres!", "Observacao"},
        {'I', com([](TFornecedor& f) { f.CodGrupoCotacao = "1'"; }), {}, true, "Grupo de cotação não é um valor válido!", "CodGrupoCotacao"},
        {'I', com([](TFornecedor& f) { f.CodGrupoCotacao = "4"; }), semGrupo, true, "Grupo de cotação não cadastrado!", "CodGrupoCotacao"},
        {'I', com([](TFornecedor& f) { f.UF = "XX"; }), semUF, true, "Estado não cadastrado!", "UF"},
        {'I', com([](TFornecedor& f) { f.CodContaPadrao = "7"; }), semConta, true, "Conta padrão não cadastrada ou não é uma conta de débito!",
         "CodContaPadrao"},
        {'I', com([](TFornecedor& f) { f.Cep = "8601A-000"; }), {}, true, "CEP inválido!", "Cep"},
        {'I', com([](TFornecedor& f) { f.CNPJ = "11.222.333/0001-8"; }), {}, true, "Cnpj não confere!", "CNPJ"},
        {'I', com([](TFornecedor& f) { f.CNPJ = "12.ABC.345/01DE-3A"; }), {}, true, "Cnpj não confere!", "CNPJ"},
        {'I', com([](TFornecedor& f) { f.CNPJ = "12.A*C.345/01DE-35"; }), {}, true, "Cnpj não confere!", "CNPJ"},
        {'I', com([](TFornecedor& f) { f.CNPJ = "12.ABC.345/01DE"; }), {}, true, "Cnpj não confere!", "CNPJ"},
        {'I', com([](TFornecedor& f) { f.CNPJ = "11222333000181"; }), outro, true, "CNPJ já cadastrado para o fonecedor 3!", "CNPJ"},
        {'I', com([](TFornecedor& f) { f.IE = "123"; }), {}, true, "É necessário completar o endereço do fornecedor!", "Endereco"},
        {'I', com([](TFornecedor& f) { f.Senha = "abc"; }), {}, true, "A senha nao confere!", "Senha"},
        {'I', com([](TFornecedor& f) { f.Senha = f.ConfirmaSenha = "1234567"; }), {}, true, "A senha pode ter no máximo 6 caracteres!", "Senha"},
        {'I', com([](TFornecedor& f) { f.UF = "SP"; f.IE = "123"; }), {}, false, "Corrija a Inscrição Estadual!", "IE"},
    };
    for (const auto& c : casos) {
        const auto r = ValidaFornecedor(c.modo, c.f, c.fatos, Responde(c.resposta));
        // Must stop the test on failure, since the lines below dereference the result.
        ASSERT_TRUE(r.has_value()) << c.msg.toStdString();
        EXPECT_EQ(r->Mensagem, c.msg);
        EXPECT_EQ(r->Campo, c.campo);
    }
    EXPECT_FALSE(ValidaFornecedor('I', com([](TFornecedor& f) { f.UF = "SP"; f.IE = "123"; }), {}, Responde(true)));
    // Letters are accepted in the CNPJ in either case, with or without punctuation, as long as the
    // check digits match.
    for (const char* cnpj : {"12.ABC.345/01DE-35", "12abc34501de35", "11.222.333/0001-81"})
        EXPECT_FALSE(ValidaFornecedor('I', com([&](TFornecedor& f) { f.CNPJ = cnpj; }), {}, Responde(true))) << cnpj;
    // Quotes and percent signs are ordinary text in a name or password. The answer is no here, so
    // passing also shows that the record does not depend on it.
    EXPECT_FALSE(ValidaFornecedor('I', com([](TFornecedor& f) { f.Nome = "D'OESTE 50% \"X\""; f.Senha = f.ConfirmaSenha = "s3nh'"; }),
                                  {}, Responde(false)));
}

class FornecedoresDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        // Codes 1 to 3 exist, which makes the 99 used later an unknown manufacturer.
        for (int i : {1, 2, 3}) ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (:c, :d)", {i, QString("FAB %1").arg(i)});
    }
};

TEST_F(FornecedoresDb, GravaComFabricantesESenhaCifrada) {
    TFornecedor f = Forn("auto pecas d'oeste");
    f.CNPJ = "11.222.333/0001-81";
    f.Senha = f.ConfirmaSenha = "abc12";
    f.Email = "Compras@Exemplo.com";
    f.TipoFor = 2;
    // The repeated 2 is deliberate: it must end up as one link, so two manufacturers are counted
    // below and not three.
    const QList<int> fabs = {2, 1, 2};
    // The list goes by pointer because leaving it out differs from giving an empty one: without a
    // list the stored manufacturers are kept, with one they are replaced.
    GravaFornecedor('I', f, &fabs);
    EXPECT_EQ(f.Codigo, "1");
    const QString guardada = ValorSQL("Select Senha From Fornecedores").toString();
    EXPECT_TRUE(EstaCodificado(guardada));
    EXPECT_FALSE(guardada.contains("abc12"));
    // The name is stored in capitals and the CNPJ without punctuation, while the e-mail keeps its
    // case.
    EXPECT_EQ(ValorSQL("Select NomeFor || '|' || CNPJFor || '|' || Email || '|' || TipoFor || '|' || Inativo From Fornecedores")
                  .toString(),
              "AUTO PECAS D'OESTE|11222333000181|Compras@Exemplo.com|2|N");
    EXPECT_EQ(FabricantesDoFornecedor(1).size(), 2);

    auto lido = CarregaFornecedor("1");
    ASSERT_TRUE(lido);
    // Loading fills the confirmation as well as the password, so a record read and saved unchanged
    // does not fail the check that both agree.
    EXPECT_EQ(lido->Senha, "abc12");
    EXPECT_EQ(lido->ConfirmaSenha, "abc12");

    // An unknown manufacturer in the list: neither the supplier's change nor any manufacturer is written.
    lido->Nome = "OUTRO NOME";
    // The valid 3 comes before the unknown 99, so a save that wrote as it went would leave a trace
    // in the two queries below.
    const QList<int> ruins = {3, 99};
    try {
        GravaFornecedor('A', *lido, &ruins);
        // Reached only if nothing was thrown; FAIL then leaves the test at once.
        FAIL() << "gravou fabricante inexistente";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Fabricante não encontrado!");
    }
    EXPECT_EQ(ValorSQL("Select NomeFor From Fornecedores").toString(), "AUTO PECAS D'OESTE");
    EXPECT_EQ(ValorSQL("Select List(CodFabr) From (Select CodFabr From FornecedoresFabr Order by CodFabr)").toString(), "1,2");

    // An empty password is stored as NULL.
    lido->Senha = lido->ConfirmaSenha = "";
    GravaFornecedor('A', *lido);
    EXPECT_TRUE(ValorSQL("Select Senha From Fornecedores").isNull());
    EXPECT_EQ(FabricantesDoFornecedor(1).size(), 2);  // no list given: kept

    // Deleting is refused while manufacturers are carried.
    try {
        ExcluiFornecedor("1");
        FAIL();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), kMsgFornecedorComFabricantes);
    }
    // An empty list removes the manufacturers, and that is what allows the deletion.
    const QList<int> nenhum;
    GravaFornecedor('A', *lido, &nenhum);
    ExcluiFornecedor("1");
    EXPECT_FALSE(CarregaFornecedor("1").has_value());
}

TEST_F(FornecedoresDb, GruposDeCotacaoECNPJDeOutro) {
    // The description is trimmed and put in capitals before it is stored, and the new group's
    // number is returned. A text of only blanks is therefore empty and refused below.
    EXPECT_EQ(NovoGrupoCotacao("  pecas leves "), 1);
    EXPECT_EQ(ValorSQL("Select DescGrupoCotacao From FornecGrupoCotacao").toString(), "PECAS LEVES");
    EXPECT_THROW(NovoGrupoCotacao("   "), EOrvalis);
    EXPECT_THROW(NovoGrupoCotacao(QString(31, 'G')), EOrvalis);
    TFornecedor a = Forn("A");
    a.CNPJ = "11222333000181";
    a.CodGrupoCotacao = "1";
    GravaFornecedor('I', a);
    TFornecedor b = Forn("B");
    b.CNPJ = "11.222.333/0001-81";
    // Found although one was typed with punctuation and the other without, because the comparison
    // is made on the bare characters.
    EXPECT_EQ(FatosFornecedor('I', b).CNPJDeOutro, 1);
    // The default account: a debit account of a group above 0; the state: a registered one.
    ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (1, 'D', 'DESPESAS')");
    ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (2, 'C', 'RECEITAS')");
    ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (10, 'FORNECEDORES', 1)");
    ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (11, 'VENDAS', 2)");
    // Account 10 belongs to a 'D' group and passes; 11 exists but its group is 'C', so it counts
    // as missing just like 99. An empty account means none was chosen and raises no objection.
    for (const auto& [conta, existe] : {std::pair{"10", true}, {"11", false}, {"99", false}, {"", true}}) {
        b.CodContaPadrao = conta;
        EXPECT_EQ(FatosFornecedor('I', b).ContaExiste, existe) << conta;
    }
    b.UF = "ZZ";
    EXPECT_FALSE(FatosFornecedor('I', b).UFExiste);
    // Works because the insert above filled in the code of a: in mode 'A' that code keeps the
    // supplier from being reported as a duplicate of itself.
    EXPECT_FALSE(FatosFornecedor('A', a).CNPJDeOutro.has_value());  // its own CNPJ
    b.CodGrupoCotacao = "7";
    EXPECT_FALSE(FatosFornecedor('I', b).GrupoExiste);
}

// Two firms whose CNPJs differ only in their letters are two suppliers: each is saved with its
// letters (in capitals, however typed) and each is "another supplier" only under its own CNPJ.
TEST_F(FornecedoresDb, CNPJComLetrasGuardadoEComparadoInteiro) {
    TFornecedor a = Forn("LETRAS LTDA");
    a.CNPJ = "12.abc.345/0001-88";
    GravaFornecedor('I', a);
    EXPECT_EQ(ValorSQL("Select CNPJFor From Fornecedores Where CodFor = 1").toString(), "12ABC345000188");
    TFornecedor b = Forn("OUTRAS LETRAS");
    // Differs from the first in one letter, N for C. If letters were dropped, both would shrink to
    // 12345000188 and the second firm would be taken for the first.
    b.CNPJ = "12ABN345000188";
    EXPECT_FALSE(FatosFornecedor('I', b).CNPJDeOutro.has_value());
    GravaFornecedor('I', b);
    EXPECT_EQ(ValorSQL("Select CNPJFor From Fornecedores Where CodFor = 2").toString(), "12ABN345000188");
    // Punctuation and case do not affect the match, but the characters must agree in full: the
    // digits alone find nobody, nor does a CNPJ with another letter in the same place.
    const struct {
        const char* cnpj;
        std::optional<int> outro;
    } casos[] = {{"12ABC345000188", 1}, {"12.ABC.345/0001-88", 1}, {"12abn345000188", 2}, {"12345000188", std::nullopt},
                 {"12ABY345000188", std::nullopt}};
    for (const auto& c : casos) EXPECT_EQ(CNPJFornecedorCadastrado(c.cnpj, QString()), c.outro) << c.cnpj;
    auto lido = CarregaFornecedor("1");
    ASSERT_TRUE(lido);
    EXPECT_EQ(lido->CNPJ, "12ABC345000188");
}

// The quotation password on three workstations of one shop: A holds the shop's key, B has no key at
// all and C a key of its own. Every one reads what A stored with the routine the supplier window
// uses; B and C neither erase it by saving the supplier nor store one the others cannot read.
TEST_F(FornecedoresDb, SenhaDeCotacaoComAChaveDaLoja) {
    QTemporaryDir estacaoA, estacaoB, estacaoC;
    // Kept before the first redirection, as it is needed to put the folder back at the end.
    const QString pasta = PastaPrograma();
    DefinePastaPrograma(estacaoA.path());
    // The first workstation to check finds no shop key and creates it; the states expected of the
    // other two depend on this having happened first.
    ASSERT_EQ(ConfereChaveLoja(), TEstadoChaveLoja::Criada);
    TFornecedor f = Forn("distribuidora sul");
    f.Senha = f.ConfirmaSenha = "abc12";
    GravaFornecedor('I', f);
    // Reads the column again at each call, so it shows what is stored at that moment and can be
    // compared with the value A wrote.
    auto guardada = [] { return ValorSQL("Select Senha From Fornecedores").toString(); };
    const QString daLoja = guardada();
    EXPECT_EQ(CifraSenhaFornecedor(daLoja), "abc12");
    EXPECT_EQ(DecodificaLoja(daLoja), "abc12");

    for (const QTemporaryDir* d : {&estacaoB, &estacaoC}) {
        DefinePastaPrograma(d->path());
        // C gets its own key before the check, so it is reported as different; B is checked with
        // none and is reported as absent.
        if (d == &estacaoC) Instalacao::ChaveOuCria();
        EXPECT_EQ(ConfereChaveLoja(), d == &estacaoB ? TEstadoChaveLoja::Ausente : TEstadoChaveLoja::Diferente);
        auto lido = CarregaFornecedor(f.Codigo);
        ASSERT_TRUE(lido);
        EXPECT_EQ(lido->Senha, "");   // unreadable here
        lido->Nome = "DISTRIBUIDORA SUL LTDA";
        // The password was loaded blank because it could not be read, and saving that blank must
        // not be taken as a request to clear it. The name does change, so the save itself went
        // through.
        GravaFornecedor('A', *lido);
        EXPECT_EQ(guardada(), daLoja);
        // A new password typed here would be unreadable elsewhere: refused, nothing written.
        lido->Nome = "OUTRO NOME";
        lido->Senha = lido->ConfirmaSenha = "nova1";
        // The refusal covers the whole record: the new name goes unwritten along with the
        // password.
        EXPECT_THROW(GravaFornecedor('A', *lido), EOrvalis);
        EXPECT_EQ(guardada(), daLoja);
        EXPECT_EQ(ValorSQL("Select NomeFor From Fornecedores").toString(), "DISTRIBUIDORA SUL LTDA");
    }

    // Back on A it reads as typed; cleared where it can be read, none is stored.
    DefinePastaPrograma(estacaoA.path());
    auto lido = CarregaFornecedor(f.Codigo);
    ASSERT_TRUE(lido);
    EXPECT_EQ(lido->Senha, "abc12");
    // The same blank that was ignored on B and C clears the password here, because this
    // workstation can read what is stored.
    lido->Senha = lido->ConfirmaSenha = "";
    GravaFornecedor('A', *lido);
    EXPECT_TRUE(ValorSQL("Select Senha From Fornecedores").isNull());
    // The temporary folders are deleted when the test ends, so the program folder must not be left
    // pointing at one of them.
    DefinePastaPrograma(pasta);
}
