/*
 * Checks the rules behind the seller registry and the authorisation by user and password, without
 * windows, against a test database. The seller tests store a TVendedor with GravaVendedor ('I'
 * includes, 'A' alters) and compare what comes back through plain SQL or CarregaVendedor. Expected
 * codes such as 1 and 2 hold because a test starts with no sellers. The authorisation tests work
 * from two stored users who share a password but not their rights, and the count of wrong
 * passwords outlives a single object, so it is zeroed beforehand.
 */
#include "foundation/BiblioBanco.h"
#include "partners/Autorizacao.h"
#include "partners/Vendedores.h"
#include "shell/Login.h"
#include "support/BancoTeste.h"

using namespace orv;

class VendedoresDb : public orvteste::BancoTesteDb {
protected:
    // Fills in the name alone; whatever else a test sees in the record comes from the defaults of
    // TVendedor, such as the active flag that is later stored as 'S'.
    static TVendedor Vend(const QString& nome) {
        TVendedor v;
        v.Nome = nome;
        return v;
    }
    // Reads the stored column directly, so a test can tell a hash from a plain value;
    // CarregaVendedor would give the placeholder instead.
    static QString Senha(int cod) { return ValorSQL("Select Senha From Vendedores Where CodVen = :c", {cod}).toString(); }
    static QString Habilita(int cod) { return ValorSQL("Select HabilitaSenha From Vendedores Where CodVen = :c", {cod}).toString(); }
};

TEST_F(VendedoresDb, RecusasDoConfirmar) {
    ExecutaSQL("Update Or Insert Into UF (CodUF, DesUF) values ('SP', 'SAO PAULO')");
    // Sellers 1 and 2 exist to be collided with. Their documents are stored with punctuation and
    // the cases below use bare digits, so 11.222.333/0001-81 has to match 11222333000181.
    TVendedor a = Vend("ANA");
    a.CNPJ = "11.222.333/0001-81";
    GravaVendedor('I', a);
    TVendedor b = Vend("BETO");
    b.CPF = "123456789-09";
    GravaVendedor('I', b);
    // The third row also fixes the order of the checks: both documents belong to stored sellers,
    // yet the answer is to inform only one of them, so that rule comes before the search for
    // duplicates.
    const struct {
        QString nome, uf, cnpj, cpf, comissao, senha, confirmacao, codigo, msg, campo;
    } casos[] = {
        {" ", "", "", "", "", "", "", "", "O nome do vendedor deve ser informado!", "Nome"},
        {"CAIO", "XX", "", "", "", "", "", "", "O estado informado é inválido!", "CodUF"},
        {"CAIO", "", "11222333000181", "12345678909", "", "", "", "", "Informe o CNPJ ou o CPF!", "CNPJ"},
        {"CAIO", "", "11222333000181", "", "", "", "", "", "CNPJ já cadastrado para o vendedor 1!", "CNPJ"},
        {"CAIO", "", "", "12345678909", "", "", "", "", "CPF já cadastrado para o vendedor 2!", "CPF"},
        {"CAIO", "", "", "", "1,2,3", "", "", "", "Valor inválido!", "Comissao"},
        {"CAIO", "", "", "", "", "abc", "abd", "", "Senha não confere!", "Senha"},
        {"CAIO", "", "", "", "", "123456789", "123456789", "", "A senha pode ter no máximo 8 caracteres!", "Senha"},
    };
    for (const auto& c : casos) {
        TVendedor v = Vend(c.nome);
        v.CodUF = c.uf;
        v.CNPJ = c.cnpj;
        v.CPF = c.cpf;
        v.Comissao = c.comissao;
        v.Senha = c.senha;
        v.Confirmacao = c.confirmacao;
        const auto f = ValidaVendedor('I', v);
        // Stops the test when nothing was refused, because the next two lines dereference the
        // optional.
        ASSERT_TRUE(f.has_value()) << c.msg.toStdString();
        EXPECT_EQ(f->Mensagem, c.msg);
        // Campo names the field at fault. With both documents filled in it is CNPJ, and with
        // differing passwords it is Senha rather than the confirmation.
        EXPECT_EQ(f->Campo, c.campo);
    }
    // The loaded seller's own CNPJ is no duplicate; both empty are accepted.
    EXPECT_FALSE(ValidaVendedor('A', *CarregaVendedor("1")).has_value());
    // A name with an apostrophe and a percent sign must pass, and the state is accepted in lower
    // case: "sp" finds the stored 'SP'.
    TVendedor sp = Vend("CAIO D'ÁVILA 100%");
    sp.CodUF = "sp";
    EXPECT_FALSE(ValidaVendedor('I', sp).has_value());
}

// The password's life: typed twice and stored as a hash; the placeholder keeps it; both fields
// emptied remove it; an older plain value is accepted once and replaced by its hash.
TEST_F(VendedoresDb, TransicoesDaSenha) {
    TVendedor v = Vend("ANA");
    // The blanks around the password are dropped before hashing, so "abc1" opens it, while letter
    // case counts and "ABC1" does not.
    v.Senha = v.Confirmacao = " abc1 ";
    GravaVendedor('I', v);
    EXPECT_TRUE(SenhaEmHash(Senha(1)));
    EXPECT_EQ(Habilita(1), "S");
    EXPECT_TRUE(ConfereSenhaVendedor(1, "abc1"));
    EXPECT_FALSE(ConfereSenhaVendedor(1, "ABC1"));

    // Loading never hands out the hash: both fields carry kMarcaSenha, and saving them untouched
    // means "keep what is stored".
    TVendedor l = *CarregaVendedor("1");
    EXPECT_EQ(l.Senha, kMarcaSenha);
    EXPECT_EQ(l.Confirmacao, kMarcaSenha);
    const QString antes = Senha(1);
    l.Nome = "ANA MARIA";
    GravaVendedor('A', l);
    EXPECT_EQ(Senha(1), antes);  // placeholder unchanged: the stored hash stays

    // The record still holds the code it was loaded with, so 'A' writes over seller 1. Text other
    // than the placeholder is taken as a new password and the former one stops working.
    l.Senha = "nova";
    l.Confirmacao = "nova";
    GravaVendedor('A', l);
    EXPECT_TRUE(ConfereSenhaVendedor(1, "nova"));
    EXPECT_FALSE(ConfereSenhaVendedor(1, "abc1"));

    l.Senha.clear();
    l.Confirmacao.clear();
    GravaVendedor('A', l);
    // Removal leaves NULL, not an empty text, and turns HabilitaSenha to 'N'; the next load then
    // shows an empty field instead of the placeholder.
    EXPECT_TRUE(ValorSQL("Select Senha From Vendedores").isNull());
    EXPECT_EQ(Habilita(1), "N");
    EXPECT_TRUE(CarregaVendedor("1")->Senha.isEmpty());

    // An older installation's plain password: compared trimmed once, then kept as its hash.
    ExecutaSQL("Update Vendedores set Senha = 'velha ', HabilitaSenha = 'S'");
    // A wrong attempt must not convert the value: the column still reads "velha " with its
    // trailing blank. Only the match that follows, " velha" against "velha " with both trimmed,
    // replaces it by the hash.
    EXPECT_FALSE(ConfereSenhaVendedor(1, "outra"));
    EXPECT_EQ(Senha(1), "velha ");
    EXPECT_TRUE(ConfereSenhaVendedor(1, " velha"));
    EXPECT_TRUE(SenhaEmHash(Senha(1)));
    EXPECT_TRUE(ConfereSenhaVendedor(1, "velha"));
    // ... and the registry hashes it too when the seller is confirmed with the placeholder.
    ExecutaSQL("Update Vendedores set Senha = 'plana'");
    // The load shows the placeholder for the plain value too, so this save has to hash what is in
    // the table, not the placeholder text; the check with "plana" would fail otherwise.
    TVendedor recarregado = *CarregaVendedor("1");
    GravaVendedor('A', recarregado);
    EXPECT_TRUE(SenhaEmHash(Senha(1)));
    EXPECT_TRUE(ConfereSenhaVendedor(1, "plana"));
}

TEST_F(VendedoresDb, FlagsTextosEExclusao) {
    // Texts are normalised when stored: the name is trimmed and put in upper case, the postal code
    // keeps its digits only, and "2,5" with a decimal comma becomes the number 2.5.
    TVendedor v = Vend("  ana  ");
    v.Cep = "01.234-567";
    v.Comissao = "2,5";
    v.Interno = false;
    GravaVendedor('I', v);
    QSqlQuery q = ExecutaSQL("Select NomeVen, CepVen, Comissao, VendedorInterno, Ativo, AcessoExtrVendas, EndVen From Vendedores");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "ANA");
    EXPECT_EQ(q.value(1).toString(), "01234567");
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 2.5);
    EXPECT_EQ(q.value(3).toString(), "N");
    EXPECT_EQ(q.value(4).toString(), "S");
    EXPECT_EQ(q.value(5).toString(), "N");
    // The address was left empty, and an empty text is stored as NULL.
    EXPECT_TRUE(q.value(6).isNull());
    ExecutaSQL("Update Vendedores set Ativo = 'X'");
    TVendedor x = *CarregaVendedor("1");
    EXPECT_TRUE(x.Ativo);  // any other value shows as SIM
    // Saving the loaded record repairs the column: 'X' was read as true, and true is written as
    // 'S'.
    GravaVendedor('A', x);
    EXPECT_EQ(ValorSQL("Select Ativo From Vendedores").toString(), "S");

    // One row per link that blocks the deletion. Clientes appears twice because a customer can
    // point to a seller through CodVen or through CodVenExterno.
    const char* usos[] = {"Insert into Pedidos (CodPed, CodVen) values (1, 1)",
                          "Insert into Clientes (CodCli, NomeCli, CodVen) values (1, 'X', 1)",
                          "Insert into Clientes (CodCli, NomeCli, CodVenExterno) values (1, 'X', 1)",
                          "Insert into Orcamentos (CodOrc, CodVen) values (1, 1)"};
    for (const char* uso : usos) {
        ExecutaSQL(uso);
        try {
            ExcluiVendedor("1");
            FAIL() << uso;
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), kMsgVendedorMovimentacao) << uso;
        }
        // Clears the link just tested, so each case is refused by its own row, and the deletion
        // after the loop finds nothing in the way.
        for (const char* t : {"Pedidos", "Clientes", "Orcamentos"}) ExecutaSQL(QString("Delete From ") + t);
    }
    ExcluiVendedor("1");
    EXPECT_EQ(ValorSQL("Select Count(*) From Vendedores").toInt(), 0);
}

// Plays the race inside one connection. Our insert of 'ANA' with code 1 fires the trigger, whose
// autonomous transaction commits 'DA OUTRA' under that code first; our insert then collides and
// GravaVendedor has to try again with 2. The test on the name keeps the trigger's own insert from
// firing it again, and the one on code 1 makes it act once.
TEST_F(VendedoresDb, DuasEstacoesIncluindoVendedor) {
    // The other station commits seller 1 between our read of the greatest key and our insert.
    ExecutaSQL("Create trigger Vend_Corrida for Vendedores active before insert position 0 as begin "
               "if (new.NomeVen = 'ANA' and not exists(select 1 from Vendedores where CodVen = 1)) then "
               "in autonomous transaction do insert into Vendedores (CodVen, NomeVen) values (1, 'DA OUTRA'); end");
    TVendedor v = Vend("ANA");
    GravaVendedor('I', v);
    // The code actually used comes back in the record passed in, and the other station's seller is
    // left untouched.
    EXPECT_EQ(v.Codigo, "2");
    EXPECT_EQ(ValorSQL("Select NomeVen From Vendedores Where CodVen = 1").toString(), "DA OUTRA");
}

TEST_F(VendedoresDb, DesempenhoDozeMesesSemDividirPorZero) {
    TVendedor v = Vend("ANA");
    GravaVendedor('I', v);
    // A fixed date keeps the window steady: from 15 March 2026 the twelve months run backwards
    // from FEV/2026 at index 0 to MAR/2025 at index 11.
    const QDate hoje(2026, 3, 15);
    ExecutaSQL("Insert into Pedidos (CodPed, CodVen, Data, Cancelado, TotalItens, TotalServicos, TotalPed, Desconto, VlrDescTr, "
               "VlrAcrescTr) values (1, 1, '2026-02-28', 'N', 100, 0, 100, 0, 10, NULL)");
    ExecutaSQL("Insert into Pedidos (CodPed, CodVen, Data, Cancelado, TotalItens, TotalServicos, TotalPed, Desconto, VlrDescTr) "
               "values (2, 1, '2026-02-01', 'N', 50, 0, 0, 0, 5)");  // total 0: its base, no share
    // Three orders at the edges: a cancelled one that must not count, one in the current month
    // that falls outside, and one on 31 March 2025, the last day of the oldest month, that falls
    // inside.
    ExecutaSQL("Insert into Pedidos (CodPed, CodVen, Data, Cancelado, TotalItens, TotalPed) values (3, 1, '2026-02-10', 'S', 999, 999)");
    ExecutaSQL("Insert into Pedidos (CodPed, CodVen, Data, Cancelado, TotalItens, TotalPed) values (4, 1, '2026-03-01', 'N', 70, 70)");
    ExecutaSQL("Insert into Pedidos (CodPed, CodVen, Data, Cancelado, TotalItens, TotalPed) values (5, 1, '2025-03-31', 'N', 30, 30)");
    const auto meses = DesempenhoVendedor(1, hoje);
    ASSERT_EQ(meses.size(), 12);
    EXPECT_EQ(meses[0].Mes, "FEV/2026");
    // Order 1 gives 100 - 10 = 90, its NULL surcharge counting as zero. Order 2 gives its full 50,
    // since with a total of 0 the discount of 5 cannot be shared out.
    EXPECT_DOUBLE_EQ(meses[0].Valor, 90 + 50);
    EXPECT_EQ(meses[11].Mes, "MAR/2025");
    EXPECT_DOUBLE_EQ(meses[11].Valor, 30);
    for (int i = 1; i < 11; ++i) EXPECT_DOUBLE_EQ(meses[i].Valor, 0);  // the current month is never shown
    // The mean divides by all twelve months, empty ones included: (90 + 50 + 30) / 12, about
    // 14.17.
    EXPECT_DOUBLE_EQ(MediaDesempenho(meses), 170.0 / 12);
}

class AutorizacaoDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        // The base set-up may skip the test; returning here keeps the inserts from running without
        // its database.
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Usuarios (Usuario, NomeUsu, Senha) values ('SUPER', 'SUPERVISOR', :h)", {HashSenha("abc")});
        ExecutaSQL("Insert into Acesso (Usuario, CodModulo, PE1, PE3) values ('SUPER', 1, 'S', 'N')");
        // A former supervisor: every right still stored, the user marked inactive.
        ExecutaSQL("Insert into Usuarios (Usuario, NomeUsu, Senha, Inativo) values ('ANTIGO', 'EX GERENTE', :h, 'S')", {HashSenha("abc")});
        ExecutaSQL("Insert into Acesso (Usuario, CodModulo, PE1, PE3) values ('ANTIGO', 1, 'S', 'S')");
        TTentativasSenha::Zera();
    }
};

// The rows fix which answer wins when several could apply. Here, unlike the seller's password,
// letter case does not matter: "ABC" opens what was hashed from "abc". Module 2 is refused because
// SUPER has no Acesso row for it, and PE3 because the row holds 'N'.
TEST_F(AutorizacaoDb, DireitoSenhaEColuna) {
    const struct {
        QString usuario, senha, coluna;
        int modulo;
        TResultadoAutorizacao r;
    } casos[] = {
        {"super", "ABC", "PE1", 1, TResultadoAutorizacao::Autorizado},
        {"SUPER", " abc ", "", 1, TResultadoAutorizacao::Autorizado},  // holding the module is enough
        {"SUPER", "abc", "PE3", 1, TResultadoAutorizacao::SemPermissao},
        {"SUPER", "abc", "PE1", 2, TResultadoAutorizacao::SemPermissao},
        {"SUPER", "abd", "PE1", 1, TResultadoAutorizacao::SenhaInvalida},
        {"NINGUEM", "abc", "PE1", 1, TResultadoAutorizacao::UsuarioNaoCadastrado},
        {" ", "abc", "PE1", 1, TResultadoAutorizacao::UsuarioVazio},
        {"SUPER", " ", "PE1", 1, TResultadoAutorizacao::SenhaVazia},
        {"ANTIGO", "abc", "PE1", 1, TResultadoAutorizacao::UsuarioInativo},
        {"ANTIGO", "abc", "", 1, TResultadoAutorizacao::UsuarioInativo},
        {"ANTIGO", "abd", "PE1", 1, TResultadoAutorizacao::SenhaInvalida},  // the password is checked first
    };
    for (const auto& c : casos)
        EXPECT_EQ(VerificaAutorizacao(c.usuario, c.senha, c.coluna, c.modulo), c.r) << c.usuario.toStdString() << c.coluna.toStdString();
    EXPECT_EQ(MensagemAutorizacao(TResultadoAutorizacao::SemPermissao), "Usuário sem permissão para essa operação!");
    EXPECT_EQ(MensagemAutorizacao(TResultadoAutorizacao::UsuarioInativo), "Usuário inativo!");
    // A column that is not a known right never reaches the statement.
    for (const char* coluna : {"PE1 = 'S' or 1", "SENHA", "PE13", "INCLUSAO;"})
        EXPECT_THROW(VerificaAutorizacao("SUPER", "abc", coluna, 1), EOrvalis) << coluna;
}

TEST_F(AutorizacaoDb, CincoSenhasErradasFechamEPausam) {
    QDateTime agora(QDate(2026, 5, 1), QTime(10, 0));
    // The clock is replaced by a local variable, so the pause can pass without waiting. The lambda
    // refers to that local, which is why the real clock is put back before the test ends.
    TTentativasSenha::Relogio() = [&] { return agora; };
    TTentativasSenha t("AUTORIZACAO");
    QString msg;
    // Runs one short of the limit, so none of these failures may report that the dialog has to
    // close.
    for (int i = 1; i < kMaxTentativasSenha; ++i) EXPECT_FALSE(t.Falhou("SUPER")) << i;
    t.Acertou();  // a right password starts the count again
    for (int i = 1; i < kMaxTentativasSenha; ++i) EXPECT_FALSE(t.Falhou("SUPER"));
    EXPECT_TRUE(t.Falhou("SUPER"));
    EXPECT_FALSE(t.PodeAbrir(msg));
    EXPECT_EQ(msg, kMsgMuitasTentativas.arg(5));
    EXPECT_TRUE(TTentativasSenha("VENDEDOR").PodeAbrir(msg));  // other dialogs are not paused
    // Nine failures were counted in all, but only the one that reached the limit leaves an audit
    // row.
    EXPECT_EQ(ValorSQL("Select Count(*) From Auditoria Where Modulo = 'AUTORIZACAO'").toInt(), 1);
    // One second past the pause, to be clear of its boundary.
    agora = agora.addSecs(kPausaSenhaSegundos + 1);
    EXPECT_TRUE(t.PodeAbrir(msg));
    // The account itself stays usable.
    EXPECT_EQ(VerificaAutorizacao("SUPER", "abc", "PE1", 1), TResultadoAutorizacao::Autorizado);
    TTentativasSenha::Relogio() = [] { return QDateTime::currentDateTime(); };
}
