/*
 * Saves, loads, validates and deletes payment conditions and the payment forms that list them,
 * against a test database. Data goes in through the save functions and is read back through the
 * load functions or by plain SQL, so the stored rows are checked apart from the code that loads
 * them. The literal keys 1, 2, 3 and 100 depend on the order of the saves within a test and on a
 * database that starts without conditions. Refusals come as a failure value from validation or as
 * EOrvalis from saving and deleting, and the tables are then read to see what stayed.
 */
#include "foundation/BiblioBanco.h"
#include "partners/CondPag.h"
#include "partners/Finalizadoras.h"
#include "support/BancoTeste.h"

using namespace orv;

// Cond builds a condition in memory only; nothing is stored until GravaCondPag receives it.
// Parcelas reads the stored instalments back.
class CondPagDb : public orvteste::BancoTesteDb {
protected:
    // Fields other than these two keep the defaults of TCondPag, so a test sets just what it
    // examines.
    static TCondPag Cond(const QString& desc, QList<int> parcelas = {0, 30, 60}) {
        TCondPag c;
        c.Descricao = desc;
        c.Parcelas = parcelas;
        return c;
    }
    // Reads the table directly rather than through CarregaCondPag, and returns the days in
    // instalment order.
    static QList<int> Parcelas(int cod) {
        QList<int> l;
        QSqlQuery q = ExecutaSQL("Select NumPar, NumDias From ParCondPag Where CodCondPag = :c Order by NumPar", {cod});
        // Rows numbered 1 and 3 would fail at the second, where 2 is expected. EXPECT is used
        // because a fatal ASSERT needs a function that returns void.
        int n = 0;
        while (q.next()) {
            EXPECT_EQ(q.value(0).toInt(), ++n);  // numbered without gaps
            l << q.value(1).toInt();
        }
        return l;
    }
};

TEST_F(CondPagDb, RecusasDoConfirmar) {
    // Gives the duplicate case below its row to collide with. GravaCondPag also writes the new key
    // into its argument, which the reload near the end relies on.
    TCondPag existente = Cond("30/60");
    GravaCondPag('I', existente);
    // Each row spoils one value and keeps the others acceptable, so the message and the field name
    // point to a single check.
    const struct {
        QChar modo;
        QString codigo, descricao, acre, desc, msg, campo;
    } casos[] = {
        {'A', "x", "A VISTA", "", "", "Código da condição de pagamento não é um valor válido!", "Codigo"},
        {'I', "", " ", "", "", "Descrição da condição de pagamento deve ser informada!", "Descricao"},
        {'I', "", QString(200, 'X'), "", "", "A descrição pode ter no máximo 30 caracteres!", "Descricao"},
        {'I', "", "30/60", "", "", "Descrição já está cadastrada!", "Descricao"},
        {'I', "", "A VISTA", "abc", "", "Taxa de acrescimo inválida!", "TaxaAcre"},
        {'I', "", "A VISTA", "100", "", "Taxa de acrescimo inválida!", "TaxaAcre"},  // prices divide by 100 - rate
        {'I', "", "A VISTA", "-1", "", "Taxa de acrescimo inválida!", "TaxaAcre"},
        {'I', "", "A VISTA", "", "1.2.3", "Taxa de desconto inválida!", "TaxaDesc"},
        {'I', "", "A VISTA", "", "150,00", "Taxa de desconto inválida!", "TaxaDesc"},
    };
    for (const auto& c : casos) {
        TCondPag p = Cond(c.descricao);
        p.Codigo = c.codigo;
        p.TaxaAcre = c.acre;
        p.TaxaDesc = c.desc;
        const auto f = ValidaCondPag(c.modo, p);
        // Fatal, because the next lines dereference f.
        ASSERT_TRUE(f.has_value()) << c.msg.toStdString();
        EXPECT_EQ(f->Mensagem, c.msg);
        EXPECT_EQ(f->Campo, c.campo);
    }
    // A row altered under its own description must not be taken for a duplicate of itself.
    TCondPag propria = *CarregaCondPag(existente.Codigo);
    EXPECT_FALSE(ValidaCondPag('A', propria).has_value());
    // An apostrophe in the description is accepted, and 99,99 is the near side of the limit that
    // refuses 100.
    TCondPag taxa = Cond("D'ÁGUA 5%");
    taxa.TaxaAcre = "99,99";
    EXPECT_FALSE(ValidaCondPag('I', taxa).has_value());
}

TEST_F(CondPagDb, GravaECarregaComAsParcelas) {
    TCondPag c = Cond(" 0/30/60 ");
    // The key is reserved before saving, as the screen does; with an empty table it is 1, and the
    // save keeps it.
    c.Codigo = QString::number(ReservaCodigoCondPag());
    c.TaxaAcre = "2,5";
    c.Aplicacao = 'S';
    c.FormaCalc = 'Q';
    c.MostrarPreco = 2;
    c.PermDescGeral = false;
    GravaCondPag('I', c);
    EXPECT_EQ(c.Codigo, "1");
    const TCondPag l = *CarregaCondPag("1");
    EXPECT_EQ(l.Descricao, "0/30/60");
    // Rates are text with a decimal comma and load with two places: 2,5 returns as 2,50.
    EXPECT_EQ(l.TaxaAcre, "2,50");
    EXPECT_EQ(l.Aplicacao, QChar('S'));
    EXPECT_EQ(l.FormaCalc, QChar('Q'));
    EXPECT_EQ(l.MostrarPreco, 2);
    EXPECT_FALSE(l.PermDescGeral);
    EXPECT_FALSE(l.Inativa);
    EXPECT_EQ(l.Parcelas, QList<int>({0, 30, 60}));
    // A rate that was not filled in is stored as NULL rather than as zero.
    EXPECT_TRUE(ValorSQL("Select TaxaDesc From CondPag").isNull());
    // Older rows: an empty INATIVA reads as SIM, an unknown FORMACALC as NORMAL.
    ExecutaSQL("Update CondPag set Inativa = NULL, FormaCalc = 'X'");
    EXPECT_TRUE(CarregaCondPag("1")->Inativa);
    EXPECT_EQ(CarregaCondPag("1")->FormaCalc, QChar('N'));
    // Removing instalment 2 of 3 writes exactly the two left.
    TCondPag a = *CarregaCondPag("1");
    a.Parcelas.removeAt(1);
    GravaCondPag('A', a);
    // Parcelas also checks the renumbering here: the 60-day row must move from number 3 to number
    // 2.
    EXPECT_EQ(Parcelas(1), QList<int>({0, 60}));
}

// The grid is written whole or not at all: a bad row leaves the old grid and the old header.
TEST_F(CondPagDb, GradeGravadaTudoOuNada) {
    TCondPag c = Cond("30/60", {30, 60});
    GravaCondPag('I', c);
    TCondPag a = *CarregaCondPag(c.Codigo);
    a.Descricao = "OUTRA";
    a.Parcelas = {10, -5, 40};  // the second row is refused by the table
    // The good row 10 comes before the refused -5, so a save without a rollback could leave it
    // behind, together with the header OUTRA.
    EXPECT_THROW(GravaCondPag('A', a), EOrvalis);
    EXPECT_EQ(Parcelas(1), QList<int>({30, 60}));
    EXPECT_EQ(ValorSQL("Select DesCondPag From CondPag").toString(), "30/60");
    // The same for a new condition: the counts must stay at one header and two instalments, those
    // of 30/60.
    TCondPag nova = Cond("NOVA", {0, -1});
    EXPECT_THROW(GravaCondPag('I', nova), EOrvalis);
    EXPECT_EQ(ValorSQL("Select Count(*) From CondPag").toInt(), 1);
    EXPECT_EQ(ValorSQL("Select Count(*) From ParCondPag").toInt(), 2);
}

// The key shown when Inclusão was chosen is taken again when another station used it meanwhile.
TEST_F(CondPagDb, ChaveReservadaTomadaPorOutraEstacao) {
    TCondPag c = Cond("A VISTA", {0});
    c.Codigo = QString::number(ReservaCodigoCondPag());
    // A second connection plays the other station and takes key 1 after it was reserved here but
    // before it is saved.
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    ExecutaSQL("Insert into CondPag (CodCondPag, DesCondPag) values (1, 'DA OUTRA')", {}, outra);
    GravaCondPag('I', c);
    // The caller learns the replacement key through c. The instalments must follow it to 2, and
    // none may be attached to the other station's condition 1.
    EXPECT_EQ(c.Codigo, "2");
    EXPECT_EQ(Parcelas(2), QList<int>({0}));
    EXPECT_EQ(ValorSQL("Select Count(*) From ParCondPag Where CodCondPag = 1").toInt(), 0);
}

TEST_F(CondPagDb, ExclusaoRecusadaPorQuemApontaParaACondicao) {
    // Each entry creates one kind of reference to condition 1, so every refusal has a single
    // cause.
    const char* usos[] = {
        "Insert into Clientes (CodCli, NomeCli, CodCondPag) values (1, 'ANA', 1)",
        "Insert into Orcamentos (CodOrc, CodCondPag) values (1, 1)",
        "Insert into Pedidos (CodPed, CodCondPag) values (1, 1)",
        "Insert into Finalizadoras (CodFinal, DesFinal) values (1, 'DINHEIRO');\n"
        "Insert into CondPagFinalizadora (CodFinal, CodCondPag) values (1, 1)",
    };
    TCondPag c = Cond("30/60");
    GravaCondPag('I', c);
    for (const char* uso : usos) {
        // The last entry holds two statements, which are run one at a time, the form before the
        // row that links to it.
        const QStringList sqls = QString(uso).split(";\n");
        for (const QString& s : sqls) ExecutaSQL(s);
        try {
            ExcluiCondPag("1");
            FAIL() << uso;
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), kMsgCondPagMovimentacao) << uso;
        }
        // A refused deletion must not have removed the instalments on its way.
        EXPECT_EQ(Parcelas(1), QList<int>({0, 30, 60})) << uso;
        // Clears the reference before the next entry is tried. The linking rows go before the
        // forms and conditions they name.
        for (const char* limpa : {"Delete From CondPagFinalizadora", "Delete From Finalizadoras", "Delete From Pedidos",
                                  "Delete From Orcamentos", "Delete From Clientes"})
            ExecutaSQL(limpa);
    }
    // With no reference left the deletion goes through and takes the instalments with it.
    ExcluiCondPag("1");
    EXPECT_EQ(ValorSQL("Select Count(*) From ParCondPag").toInt(), 0);
}

// Forms refer to conditions, so these tests reuse the helpers above under a suite name of their
// own.
class FinalizadorasDb : public CondPagDb {};

TEST_F(FinalizadorasDb, GravaComCondicoesERecusas) {
    // The order of the three saves gives A VISTA key 1, 30 DIAS key 2 and VELHA key 3.
    TCondPag a = Cond("A VISTA", {0}), b = Cond("30 DIAS", {30}), inativa = Cond("VELHA", {0});
    inativa.Inativa = true;
    GravaCondPag('I', a);
    GravaCondPag('I', b);
    GravaCondPag('I', inativa);
    EXPECT_TRUE(CondicaoAtiva("1").has_value());
    EXPECT_FALSE(CondicaoAtiva("3").has_value());  // inactive conditions are not offered
    // A code that is not a number yields no condition instead of an exception.
    EXPECT_FALSE(CondicaoAtiva("x").has_value());

    TFinalizadora f;
    f.Descricao = " cheque ";
    f.CadastraCheques = true;
    f.MostrarCx = true;
    f.CodTipoVenda = "2";
    f.Condicoes = {{1, "A VISTA"}, {2, "30 DIAS"}};
    GravaFinal('I', f);
    EXPECT_EQ(f.Codigo, "100");   // after the system's credit form, 99
    TFinalizadora l = *CarregaFinal("100");
    EXPECT_EQ(l.Descricao, "CHEQUE");
    EXPECT_TRUE(l.CadastraCheques);
    EXPECT_EQ(l.CodTipoVenda, "2");
    EXPECT_EQ(l.Condicoes.size(), 2);
    // Saving an alteration replaces the whole list: dropping A VISTA must leave key 2 alone in the
    // link table.
    l.Condicoes.removeFirst();
    GravaFinal('A', l);
    EXPECT_EQ(ValorSQL("Select List(CodCondPag) From CondPagFinalizadora").toString(), "2");
    // Both flags stored: shown with the card only.
    ExecutaSQL("Update Finalizadoras set CadastraCheques = 'S', LancaCartao = 'S' Where CodFinal = 100");
    EXPECT_FALSE(CarregaFinal("100")->CadastraCheques);
    EXPECT_TRUE(CarregaFinal("100")->LancaCartao);

    // Deletion, mode E, passes through the same validation. The lower-case cheque collides with
    // the stored CHEQUE, so the comparison does not depend on how it was typed.
    const struct {
        QChar modo;
        QString codigo, descricao, tipo, msg;
    } casos[] = {
        {'E', "99", "X", "", "Não é possível excluir registro de sistema!"},
        {'A', "1x", "X", "", "Código da finalizadora não é um valor válido!"},
        {'I', "", "  ", "", "Descrição da finalizadora deve ser informada!"},
        {'I', "", "cheque", "", "Descrição já está cadastrada!"},
        {'I', "", "PIX", "9", "Tipo de venda não encontrada!"},
    };
    for (const auto& c : casos) {
        TFinalizadora x;
        x.Codigo = c.codigo;
        x.Descricao = c.descricao;
        x.CodTipoVenda = c.tipo;
        const auto falha = ValidaFinal(c.modo, x);
        ASSERT_TRUE(falha.has_value()) << c.msg.toStdString();
        EXPECT_EQ(falha->Mensagem, c.msg);
    }
}

TEST_F(FinalizadorasDb, ExclusaoLevaAsCondicoesOuNadaSai) {
    TCondPag a = Cond("A VISTA", {0});
    GravaCondPag('I', a);
    // A new database holds the system row 99, the customer-credit form.
    ASSERT_EQ(ValorSQL("Select FinalCred From Finalizadoras Where CodFinal = 99").toString(), "S");
    TFinalizadora f;
    f.Descricao = "DINHEIRO";
    f.Condicoes = {{1, "A VISTA"}};
    GravaFinal('I', f);
    ASSERT_EQ(f.Codigo, "100");
    EXPECT_THROW(ExcluiFinal("99"), EOrvalis);
    // BIA has no payment form of her own, so only the receivable stands in the way of the first
    // deletion.
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (2, 'BIA')");
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, CodFinal) values (2, '7', 100)");
    try {
        ExcluiFinal("100");
        FAIL();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), kMsgFinalMovimentacao);
    }
    // Once the receivable is gone, the next refusal can come only from the customer ANA, who names
    // form 100.
    ExecutaSQL("Delete From CtReceb");
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli, CodFinal) values (1, 'ANA', 100)");
    EXPECT_THROW(ExcluiFinal("100"), EOrvalis);
    EXPECT_EQ(ValorSQL("Select Count(*) From CondPagFinalizadora").toInt(), 1);  // kept with the form
    ExecutaSQL("Delete From Clientes");
    ExcluiFinal("100");
    EXPECT_EQ(ValorSQL("Select Count(*) From CondPagFinalizadora").toInt(), 0);
    // The one row left is the system form 99.
    EXPECT_EQ(ValorSQL("Select Count(*) From Finalizadoras").toInt(), 1);
}

// A failure while writing the conditions of a new form leaves neither the form nor a condition.
TEST_F(FinalizadorasDb, FalhaNasCondicoesNaoDeixaAFinalizadora) {
    TFinalizadora f;
    f.Descricao = "DINHEIRO";
    // No condition 77 exists, so the form's own data is good and the failure comes from its list.
    f.Condicoes = {{77, "NAO EXISTE"}};
    EXPECT_THROW(GravaFinal('I', f), EOrvalis);
    EXPECT_EQ(ValorSQL("Select Count(*) From Finalizadoras Where DesFinal = 'DINHEIRO'").toInt(), 0);
    EXPECT_EQ(ValorSQL("Select Count(*) From CondPagFinalizadora").toInt(), 0);
}
