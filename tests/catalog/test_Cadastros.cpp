/*
 * Exercises the validation, saving, deletion and listing of the catalog's basic records, with
 * their nicknames and vehicle applications, directly against a database and without windows.
 * Validation hands back an optional failure with message and field, while refused saves and
 * deletions throw EOrvalis. Tests prepare rows with plain SQL, call the catalog functions and read
 * the result back through SQL or the loading functions. They also lean on rows the CatalogoDb
 * fixture already holds, so codes and names used here depend on that seed. The last test adds a
 * second connection to play another workstation.
 */
#include "catalog/Cadastros.h"
#include "CatalogoTeste.h"
#include "foundation/CadastroDados.h"

#include <functional>

using namespace orv;

class CadastrosDb : public orvteste::CatalogoDb {
protected:
    // Takes the record by value, so const table rows can be passed and nothing done to the copy
    // reaches the table.
    std::optional<TFalhaCadastro> Valida(TCadastro c, QChar modo, TRegistroCadastro r) { return ValidaCadastro(c, modo, r); }
};

// One row for each refusal, with the message and the field it points to, mixed with rows that must
// be accepted.
TEST_F(CadastrosDb, RecusasDeCadaCadastro) {
    ExecutaSQL("Insert into Montadoras (CodMon, DesMon) values (1, 'FIAT')");
    ExecutaSQL("Insert into SitTribut (CodSit, DesSit) values ('F', 'SUBSTITUICAO')");
    struct Caso {
        TCadastro c;
        QChar modo;
        TRegistroCadastro r;
        QString msg;
        QString campo;
    };
    auto R = [](QString cod, QString nome) {
        TRegistroCadastro r;
        r.Codigo = cod;
        r.Nome = nome;
        return r;
    };
    TRegistroCadastro grupoSemApelido = R("", "FREIOS");
    TRegistroCadastro descSemGrupo = R("", "PASTILHA");
    // Copied while CodGru is still empty, so each variant differs in one point: group 99 does not
    // exist, and group 1 exists but comes without a subgroup.
    TRegistroCadastro descGrupoRuim = descSemGrupo;
    descGrupoRuim.CodGru = "99";
    TRegistroCadastro descSemSub = descSemGrupo;
    descSemSub.CodGru = "1";
    TRegistroCadastro fabrMargem = R("", "DELPHI");
    fabrMargem.MargLucIni = "abc";
    TRegistroCadastro modeloMontadora = R("", "PALIO");
    modeloMontadora.CodMon = "5";
    // Mode 'I' inserts and 'A' alters; the two 'E' rows pass, even one with code and name empty.
    // Names are compared without outer spaces or case, so " fiat " collides with FIAT. Empty
    // message and field mean that the record is accepted.
    const Caso casos[] = {
        {TCadastro::Montadoras, 'A', R("x", "VW"), "Código da montadora não é um valor válido!", "Codigo"},
        {TCadastro::Montadoras, 'I', R("", " "), "Descrição da Montadora deve ser informada!", "Nome"},
        {TCadastro::Montadoras, 'I', R("", " fiat "), "Descrição já está cadastrada!", "Nome"},
        {TCadastro::Montadoras, 'A', R("1", "FIAT"), "", ""},  // its own name
        {TCadastro::Modelos, 'I', modeloMontadora, "Montadora inválida!", "CodMon"},
        {TCadastro::Modelos, 'E', R("", ""), "", ""},
        {TCadastro::Unidades, 'I', R("", "PECA"), "Código da Unidade deve ser informado!", "Codigo"},
        {TCadastro::Unidades, 'I', R("pc", "PECA"), "Código já cadastrado!", "Codigo"},
        {TCadastro::Unidades, 'I', R("UN", "PECA"), "Descrição já está cadastrada!", "Nome"},
        {TCadastro::GrupoProd, 'I', grupoSemApelido, "Apelido do Grupo deve ser informado!", "Apelido"},
        {TCadastro::DescProd, 'I', R("", "VELA DE IGNICAO"), "Descrição já está cadastrada!", "Nome"},
        {TCadastro::DescProd, 'I', descSemGrupo, "O grupo deve ser informado!", "CodGru"},
        {TCadastro::DescProd, 'I', descGrupoRuim, "Grupo de produtos inválido!", "CodGru"},
        {TCadastro::DescProd, 'I', descSemSub, "Subgrupo deve ser informado!", "CodSubGru"},
        {TCadastro::Fabricantes, 'I', R("", "bosch"), "Fabricante já está cadastrado!", "Nome"},
        {TCadastro::Fabricantes, 'I', fabrMargem, "Margem de lucro inicial não é um valor válido!", "MargLucIni"},
        {TCadastro::SitTribut, 'I', R("", "X"), "Código deve ser informado!", "Codigo"},
        {TCadastro::SitTribut, 'I', R("F", "X"), "Código já cadastrado!", "Codigo"},
        {TCadastro::SitTribut, 'E', R("F", "SUBSTITUICAO"), "", ""},
    };
    for (const Caso& c : casos) {
        const auto f = Valida(c.c, c.modo, c.r);
        SCOPED_TRACE(c.msg.toStdString());
        // No failure is read as an empty text, which lets accepted and refused rows share the same
        // comparison.
        EXPECT_EQ(f ? f->Mensagem : QString(), c.msg);
        EXPECT_EQ(f ? f->Campo : QString(), c.campo);
    }
}

// Follows the numbering of new records and the form in which names, margins and empty fields are
// stored.
TEST_F(CadastrosDb, CodigosNumeradosNomesEmMaiusculas) {
    TRegistroCadastro r;
    r.Nome = "  volkswagen ";
    // The code given to the new record is written back into r.
    GravaCadastro(TCadastro::Montadoras, 'I', r);
    EXPECT_EQ(r.Codigo, QString("1"));
    r.Nome = "GM";
    // r still carries code 1 from the save before; an insert disregards it and numbers the record
    // 2.
    GravaCadastro(TCadastro::Montadoras, 'I', r);
    EXPECT_EQ(r.Codigo, QString("2"));
    EXPECT_EQ(CarregaCadastro(TCadastro::Montadoras, "1")->Nome, QString("VOLKSWAGEN"));
    ExcluiCadastro(TCadastro::Montadoras, "2");
    r.Nome = "FORD";
    GravaCadastro(TCadastro::Montadoras, 'I', r);
    EXPECT_EQ(r.Codigo, QString("2"));  // the highest code freed is taken again
    TRegistroCadastro m;
    m.Nome = "gol";
    GravaCadastro(TCadastro::Modelos, 'I', m);
    // A model saved without a manufacturer reads back as 0 here.
    EXPECT_EQ(ValorSQL("Select CodMon From Modelos Where CodMod = 1").toInt(), 0);
    TRegistroCadastro f;
    f.Nome = "DELPHI";
    f.MargLucIni = "12,5";
    GravaCadastro(TCadastro::Fabricantes, 'I', f);
    // The next code after those the fixture seeded; adding manufacturers to that seed changes this
    // number.
    EXPECT_EQ(f.Codigo, QString("8"));
    // The margin is typed with a decimal comma and comes back with two places: "12,5" becomes
    // "12,50".
    EXPECT_EQ(CarregaCadastro(TCadastro::Fabricantes, "8")->MargLucIni, QString("12,50"));
    // A margin left empty is stored as null, which keeps it apart from a margin of 0.
    EXPECT_TRUE(ValorSQL("Select MargLucFin From Fabricantes Where CodFabr = 8").isNull());
}

// Puts each kind of record in use, expects its deletion to be refused with its own message, and
// then deletes an unused one.
TEST_F(CadastrosDb, ExclusoesRecusadasQuandoEmUso) {
    NovoProduto("R1");
    ExecutaSQL("Insert into Montadoras (CodMon, DesMon) values (1, 'FIAT')");
    // This model is what holds manufacturer 1 in use.
    ExecutaSQL("Insert into Modelos (CodMod, DesMod, CodMon) values (1, 'UNO', 1)");
    ExecutaSQL("Insert into ApelidosPro (CodDescPro, NumApelido, DesApelido) values (1, 1, 'VELA')");
    ExecutaSQL("Insert into SitTribut (CodSit, DesSit) values ('F', 'SUBSTITUICAO')");
    // Without a Where it marks every product, which puts situation F in use.
    ExecutaSQL("Update Produtos set SitTribut = 'F'");
    struct Caso {
        TCadastro c;
        QString codigo;
        QString msg;
    };
    // The texts are compared whole, spaces and line breaks included, so any change to a message in
    // the catalog has to be repeated here.
    const Caso casos[] = {
        {TCadastro::Fabricantes, "1", "Não foi possível realizar a exclusão! \r\nO fabricante já possui movimentação!"},
        {TCadastro::DescProd, "1", "Não foi possível realizar a exclusão!\r\nA descrição do Produto já possui movimentação!"},
        {TCadastro::Unidades, "PC", "Não foi possível realizar a exclusão!\r\nA unidade já possui movimentação!"},
        {TCadastro::GrupoProd, "1", "Não foi possível realizar a exlusão! \r\nO grupo já possui movimentação!"},
        {TCadastro::Montadoras, "1", "Não foi possível realizar a exclusão! \r\nA montadora já possui movimentação!"},
        {TCadastro::SitTribut, "F", "Não foi possível realizar a exclusão!\r\nA situação tributária já possui  movimentação!"},
    };
    for (const Caso& c : casos) {
        try {
            ExcluiCadastro(c.c, c.codigo);
            // Reached only if the deletion went through; the code in the output tells which case
            // it was.
            ADD_FAILURE() << c.codigo.toStdString();
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), c.msg);
        }
    }
    // A refusal must also leave the row in place, checked here for two of the cases.
    EXPECT_EQ(Conta("Select Count(1) From Fabricantes Where CodFabr = 1"), 1);
    EXPECT_EQ(Conta("Select Count(1) From SitTribut Where CodSit = 'F'"), 1);
    ExcluiCadastro(TCadastro::Fabricantes, "2");  // unused
    EXPECT_EQ(Conta("Select Count(1) From Fabricantes Where CodFabr = 2"), 0);
}

// Nicknames are numbered from 1 within a description, and deleting one closes the gap.
TEST_F(CadastrosDb, ApelidosRenumerados) {
    for (const char* a : {"A1", "A2", "A3", "A4"}) IncluiApelido(1, a);
    EXPECT_THROW(IncluiApelido(1, "  "), EOrvalis);
    // Removing number 2 moves A3 from 3 to 2 and A4 from 4 to 3.
    ExcluiApelido(1, 2);
    QStringList l;
    for (const TApelido& a : ListaApelidos(1)) l << QStringLiteral("%1=%2").arg(a.NumApelido).arg(a.DesApelido);
    // Sorted so that the test does not depend on the order of the listing; plain text order is
    // enough for one-digit numbers.
    l.sort();
    EXPECT_EQ(l, (QStringList{"1=A1", "2=A3", "3=A4"}));
}

// Covers the checks on model and years, the way open years are stored and shown, and the
// separation between rows of products and of services.
TEST_F(CadastrosDb, AplicacoesAnosAbertosEValidacao) {
    const int p = NovoProduto("R1");
    ExecutaSQL("Insert into Montadoras (CodMon, DesMon) values (1, 'FIAT')");
    ExecutaSQL("Insert into Modelos (CodMod, DesMod, CodMon) values (1, 'UNO', 1)");
    ExecutaSQL("Insert into Modelos (CodMod, DesMod, CodMon) values (2, 'ARGO', 1)");
    // This model exists but has no valid manufacturer, and is refused with the same message as
    // model 9, which does not exist.
    ExecutaSQL("Insert into Modelos (CodMod, DesMod, CodMon) values (3, 'SEM MONTADORA', 0)");
    ExecutaSQL("Insert into Servicos (CodServico) values (900)");
    TAplicacao a;
    struct Caso {
        QString codMod, ini, fin, msg;
    };
    // Years may be left empty. "201" is too short, "20a1" has four characters but not four digits,
    // and "0000" is accepted as an open start.
    const Caso casos[] = {
        {"", "", "", "Código do modelo deve ser informado!"},
        {"9", "", "", "Modelo inválido!"},
        {"3", "", "", "Modelo inválido!"},
        {"1", "201", "", "Ano inicial deve ter 4 dígitos!"},
        {"1", "", "20a1", "Ano final deve ter 4 dígitos!"},
        {"1", "0000", "", ""},
    };
    for (const Caso& c : casos) {
        // The record is shared by all cases, so the three fields are set each time and nothing is
        // left over from the case before.
        a.CodMod = c.codMod, a.AnoIni = c.ini, a.AnoFin = c.fin;
        const auto f = ValidaAplicacao('I', a);
        EXPECT_EQ(f ? f->Mensagem : QString(), c.msg);
    }
    a.CodMod = "1", a.AnoIni = "0000", a.AnoFin = "", a.Complemento = " 1.0 8v ";
    // An insert returns the new row's code, the first one here, which the query on CodAplic 1
    // below relies on.
    EXPECT_EQ(GravaAplicacao('I', a, "P", p), 1);
    a.CodMod = "2", a.AnoIni = "2018", a.AnoFin = "2022", a.Complemento = "";
    GravaAplicacao('I', a, "P", p);
    GravaAplicacao('I', a, "S", 900);  // a service's row never shows for the product
    // An end year left empty is stored as 9999; the listing turns it back into an empty text, as
    // it does with the start 0000.
    EXPECT_EQ(ValorSQL("Select AnoFin From Aplicacoes Where CodAplic = 1").toInt(), 9999);
    const auto l = ListaAplicacoes(p);
    ASSERT_EQ(l.size(), 2);
    // ARGO comes first although it was saved after UNO, so the positions below do not follow the
    // order of saving.
    EXPECT_EQ(l[0].DesMod, QString("ARGO"));
    EXPECT_EQ(l[1].AnoIni, QString());
    EXPECT_EQ(l[1].AnoFin, QString());
    EXPECT_EQ(l[1].Complemento, QString("1.0 8V"));
    // The row saved with "S" has its 900 kept out of CodPro, so it cannot match a product of the
    // same number.
    EXPECT_TRUE(ValorSQL("Select CodPro From Aplicacoes Where CodAplic = 3").isNull());
    auto c = CarregaAplicacao(2);
    c->AnoFin = "";
    // Altering follows the same rule as inserting: the end year 2022, once cleared, becomes 9999.
    GravaAplicacao('A', *c, "P", p);
    EXPECT_EQ(ValorSQL("Select AnoFin From Aplicacoes Where CodAplic = 2").toInt(), 9999);
    ExcluiAplicacao(2);
    // UNO's row is what remains; the service's row still exists but is not counted.
    EXPECT_EQ(ListaAplicacoes(p).size(), 1);
}

// The window loaded a record; another workstation changed or deleted it before the window saved.
TEST_F(CadastrosDb, AlteracaoSoDoQueMudouSobreOQueFoiLido) {
    // A connection of its own, so the other station's writes do not pass through the one that
    // loads and saves.
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    // The cases run in order on shared rows: the second finds manufacturer 2 already renamed to
    // NGK DO BRASIL by the first, and its own refused save must leave the other station's NGK
    // SPARK.
    const struct {
        const char* nome;
        TCadastro c;
        const char* codigo;
        const char* outraFaz;                              // committed after the load
        std::function<void(TRegistroCadastro&)> usuario;   // what the user changed on screen
        bool recusa;
        const char* depois;                                // the stored row afterwards, "Select ... || ..."
        const char* esperado;
    } casos[] = {
        {"margem mudada lá, nome aqui", TCadastro::Fabricantes, "2", "Update Fabricantes set MargLucIni = 40 Where CodFabr = 2",
         [](TRegistroCadastro& r) { r.Nome = "NGK DO BRASIL"; }, false,
         "Select DesFabr || '|' || cast(MargLucIni as integer) From Fabricantes Where CodFabr = 2", "NGK DO BRASIL|40"},
        {"nome mudado lá, nome aqui", TCadastro::Fabricantes, "2", "Update Fabricantes set DesFabr = 'NGK SPARK' Where CodFabr = 2",
         [](TRegistroCadastro& r) { r.Nome = "NGK LTDA"; }, true, "Select DesFabr From Fabricantes Where CodFabr = 2", "NGK SPARK"},
        {"grupo mudado lá, nada aqui", TCadastro::DescProd, "1", "Update DescProd set CodSubGru = 2 Where CodDescPro = 1",
         [](TRegistroCadastro&) {}, false, "Select CodGru || '|' || CodSubGru From DescProd Where CodDescPro = 1", "1|2"},
        {"excluída lá, nome aqui", TCadastro::Unidades, "UN", "Delete From Unidades Where CodUn = 'UN'",
         [](TRegistroCadastro& r) { r.Nome = "UNIDADE"; }, true, "Select Count(*) From Unidades Where CodUn = 'UN'", "0"},
        {"excluída lá, nada aqui", TCadastro::Unidades, "UM", "Delete From Unidades Where CodUn = 'UM'", [](TRegistroCadastro&) {},
         true, "Select Count(*) From Unidades Where CodUn = 'UM'", "0"},
    };
    ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (2, 'SUS', 'SUSPENSAO')");
    // Two units, because each of the deletion cases uses up its own row.
    ExecutaSQL("Insert into Unidades (CodUn, DesUn) values ('UN', 'UNID')");
    ExecutaSQL("Insert into Unidades (CodUn, DesUn) values ('UM', 'UNID2')");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Loading has to come before the other station's statement; read afterwards, the record
        // would already hold the change and there would be no conflict.
        const auto lido = CarregaCadastro(c.c, c.codigo);
        ASSERT_TRUE(lido);
        ExecutaSQL(c.outraFaz, {}, outra);
        // The edits go to a copy, and lido stays as it was read, since it is passed to the save as
        // the base for finding what the user changed.
        TRegistroCadastro r = *lido;
        c.usuario(r);
        if (c.recusa) {
            try {
                GravaCadastro(c.c, 'A', r, zcnOrvalis(), &*lido);
                ADD_FAILURE() << "gravou sobre a outra estação";
            } catch (const EOrvalis& e) {
                EXPECT_EQ(e.Mensagem(), kMsgRegistroOutraEstacao);
            }
        } else {
            // Only what differs from lido is written. In the first case the new name joins the
            // other station's margin of 40, and in the third, with nothing edited, the subgroup
            // stays 2 instead of returning to the value read.
            GravaCadastro(c.c, 'A', r, zcnOrvalis(), &*lido);
        }
        // Checked after refusals too: the stored row must then be just as the other station left
        // it.
        EXPECT_EQ(ValorSQL(c.depois).toString(), QString::fromUtf8(c.esperado));
    }
    // A record deleted elsewhere is not deleted "again" without a word.
    try {
        // Relies on the loop above, whose fourth case removed UN through the other connection.
        ExcluiCadastro(TCadastro::Unidades, "UN");
        ADD_FAILURE();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), kMsgRegistroOutraEstacao);
    }
}
