/*
 * Checks the customer registry from its rules to its rows. The first two tests call the validation
 * without a database, passing in what the database would know and a function that answers the
 * questions. The others save, load and delete real customers, and cover the credit limit's log, a
 * second workstation, rollback, foreign keys, unique plates and the payment forms allowed to a
 * customer. Saving takes the limit as the window remembered it besides the new one, and that pair
 * decides whether a log row is written or the save refused.
 */
#include "foundation/BiblioBanco.h"
#include "partners/Clientes.h"
#include "sales/FormasPermitidas.h"
#include "support/BancoTeste.h"

#include <QSqlQuery>

using namespace orv;

namespace {
// The smallest customer that passes validation: a name and nothing else. Tests break one thing at
// a time on top of it; the field keys are column names in capitals.
TCliente Ana() {
    TCliente c;
    c.Campos["NOMECLI"] = "ANA";
    return c;
}
// Makes the function that answers each question with the same yes or no, noting the question first
// when a list is given. The capture copies the pointer, not the list, so the list must outlive the
// returned function.
auto Responde(bool sim, QStringList* perguntas = nullptr) {
    return [=](const QString& p) {
        if (perguntas) *perguntas << p;
        return sim;
    };
}
// Keeps the order of the failures, which the tests on precedence compare.
QStringList Mensagens(const std::vector<TFalhaParceiro>& f) {
    QStringList l;
    for (const auto& x : f) l << x.Mensagem;
    return l;
}
}  // namespace

// Each check's own message and field, each case breaking one rule of an otherwise valid customer.
TEST(ValidaCliente, CadaRecusaComSuaMensagemECampo) {
    // One row per rule: mode, code, the column to spoil with its text, then the message and field
    // expected. An empty column spoils the code alone. The length rows sit one past their limit,
    // such as 71 letters for a maximum of 70. The reported field can differ from the spoiled one:
    // a payment form without its condition points to CODCONDPAG. Mode 'I' accepts an empty code,
    // which saving fills in, while 'A' and 'E' need a valid one.
    const struct {
        QChar modo;
        QString codigo, coluna, texto, msg, campo;
    } casos[] = {
        {'A', "12x", "", "", "Código do cliente não é um valor válido!", "CODCLI"},
        {'E', "", "", "", "Código do cliente não é um valor válido!", "CODCLI"},
        {'I', "", "NOMECLI", "   ", "Nome do cliente deve ser informado!", "NOMECLI"},
        {'I', "", "NOMECLI", QString(71, 'A'), "Nome do cliente pode ter no máximo 70 caracteres!", "NOMECLI"},
        {'I', "", "ENDCLI", QString(41, 'R'), "Endereço pode ter no máximo 40 caracteres!", "ENDCLI"},
        {'I', "", "HISTORICOCLI", QString(251, '%'), "Histórico/Observação pode ter no máximo 250 caracteres!", "HISTORICOCLI"},
        {'I', "", "CODCIDADE", "1'0", "Código da cidade não é um valor válido!", "CODCIDADE"},
        {'I', "", "CNPJCLI", "11.222.333/0001-82", "Cnpj não confere!", "CNPJCLI"},
        {'I', "", "CNPJCLI", "11.222.333/0001-8", "Cnpj não confere!", "CNPJCLI"},
        {'I', "", "CNPJCLI", "12.ABC.345/01DE-36", "Cnpj não confere!", "CNPJCLI"},  // the same words with letters
        {'I', "", "CNPJCLI", "12.ABD.345/01DE-35", "Cnpj não confere!", "CNPJCLI"},
        {'I', "", "CNPJCLI", "12.ABC.345/01DE-3A", "Cnpj não confere!", "CNPJCLI"},
        {'I', "", "CNPJCLI", "12.A#C.345/01DE-35", "Cnpj não confere!", "CNPJCLI"},
        {'I', "", "CNPJCLI", "12ABC34501DE350", "CNPJ pode ter no máximo 14 caracteres!", "CNPJCLI"},
        {'I', "", "CPFCLI", "529982247-26", "CPF não confere!", "CPFCLI"},
        {'I', "", "CPFCLI", "52998A24725", "CPF não confere!", "CPFCLI"},
        {'I', "", "IECLI", "110042490114", "Endereço do cliente incompleto!", "ENDCLI"},
        {'I', "", "CEPCLI", "8601O-000", "CEP inválido!", "CEPCLI"},
        {'I', "", "ENT_CEPCLI", "1234567", "CEP inválido!", "ENT_CEPCLI"},
        {'I', "", "LIMITECREDITO", "1.5OO,00", "Limite de credito não é um valor válido!", "LIMITECREDITO"},
        {'I', "", "LIMITECREDITO", "10%", "Limite de credito não é um valor válido!", "LIMITECREDITO"},
        {'I', "", "LIMITEDESCONTO", "5,5,5", "Limite de desconto não é um valor válido!", "LIMITEDESCONTO"},
        {'I', "", "TXBOLETO", "abc", "Valor inválido!", "TXBOLETO"},
        {'I', "", "DATANASC", "31/02/1990", "Data de nascimento inválida!", "DATANASC"},
        {'I', "", "CODFINAL", "1", "Informe a finalizadora e condição de pagamento!", "CODCONDPAG"},
        {'I', "", "COB_ENDCLI", "RUA A", "Preencha todos os campos referente endereço de cobrança!", "COB_ENDCLI"},
    };
    for (const auto& c : casos) {
        // A fresh customer for each row, so no fault carries over to the next.
        TCliente cli = Ana();
        cli.Codigo = c.codigo;
        if (!c.coluna.isEmpty()) cli.Campos[c.coluna] = c.texto;
        // No database facts and yes to any question, so the spoiled field is the one thing left to
        // refuse.
        const auto f = ValidaCliente(c.modo, cli, {}, Responde(true));
        // Exactly one failure is required, as a second would mean that another rule reacted as
        // well. The assertion also guards the f[0] below.
        ASSERT_EQ(f.size(), 1u) << c.msg.toStdString() << " / " << Mensagens(f).join('|').toStdString();
        EXPECT_EQ(f[0].Mensagem, c.msg);
        EXPECT_EQ(f[0].Campo, c.campo);
    }
    // A valid customer with quotes, percent signs, a complete billing block and documents passes.
    TCliente ok = Ana();
    // Quotes and percent signs are ordinary text in a name and must not upset the checks.
    ok.Campos["NOMECLI"] = "D'AVILA 100% \"PECAS\"";
    ok.Campos["CNPJCLI"] = "11.222.333/0001-81";
    ok.Campos["CPFCLI"] = "529982247-25";
    ok.Campos["CODUF"] = "SP";
    ok.Campos["IECLI"] = "ISENTO";
    ok.Campos["LIMITECREDITO"] = "1.500,00";
    // A real date, as 2000 was a leap year; the table above uses 31/02 for the opposite case.
    ok.Campos["DATANASC"] = "29/02/2000";
    // The billing address is all or nothing: with one field filled the rest are required, so the
    // whole block is given here.
    for (const char* col : {"COB_ENDCLI", "COB_NUMENDCLI", "COB_BAIRROCLI", "COB_CIDADECLI", "COB_CODUF"}) ok.Campos[col] = "X";
    ok.Campos["COB_CEPCLI"] = "86010-000";
    // The answer is no, so any question asked would refuse the customer; passing proves that none
    // was.
    EXPECT_TRUE(ValidaCliente('I', ok, {}, Responde(false)).empty()) << Mensagens(ValidaCliente('I', ok, {}, Responde(false))).join('|').toStdString();
    // A CNPJ with letters passes with or without punctuation, and in small letters too.
    for (const char* cnpj : {"12.ABC.345/01DE-35", "12abc34501de35"}) {
        ok.Campos["CNPJCLI"] = cnpj;
        EXPECT_TRUE(ValidaCliente('I', ok, {}, Responde(false)).empty()) << cnpj;
    }
}

// Which check wins when several fail, and what the database facts and the two questions do.
TEST(ValidaCliente, OrdemDasRecusasEPerguntas) {
    // Both the name and the CNPJ are wrong, and the name's message alone comes back.
    TCliente c = Ana();
    c.Campos["NOMECLI"] = "";
    c.Campos["CNPJCLI"] = "11222333000182";
    EXPECT_EQ(Mensagens(ValidaCliente('I', c, {}, Responde(true))), QStringList{"Nome do cliente deve ser informado!"});

    // Another customer's CPF refuses before the CPF's own digits are looked at.
    c = Ana();
    // The last digit is wrong as well (the valid number ends in 25), so the test can tell which of
    // the two checks speaks first.
    c.Campos["CPFCLI"] = "52998224726";
    TFatosCliente fatos;
    fatos.CPFDeOutro = 7;
    // Mode 'A' needs a code, so a copy of the customer gets code 3 on the spot and c stays without
    // one.
    EXPECT_EQ(Mensagens(ValidaCliente('A', [&] { auto x = c; x.Codigo = "3"; return x; }(), fatos, Responde(true))),
              QStringList{"CPF já cadastrado para o cliente 7!"});

    // A failed check and a partly filled billing address: both, the check's first.
    c = Ana();
    // The failed check does not hide the billing rule: one filled billing field out of the block
    // adds a second message.
    c.Campos["LIMITECREDITO"] = "x";
    c.Campos["COB_CIDADECLI"] = "LONDRINA";
    EXPECT_EQ(Mensagens(ValidaCliente('I', c, {}, Responde(true))),
              (QStringList{"Limite de credito não é um valor válido!", "Preencha todos os campos referente endereço de cobrança!"}));

    // Another customer's CNPJ asks; "Não" refuses at once without a message and skips the billing rule.
    c.Campos["CNPJCLI"] = "11222333000181";
    // The customer still carries the bad limit and the partial billing address from above, so
    // stopping at the question can be told from going on.
    fatos = {};
    fatos.CNPJDeOutro = 4;
    QStringList perguntas;
    auto f = ValidaCliente('I', c, fatos, Responde(false, &perguntas));
    ASSERT_EQ(f.size(), 1u);
    // An empty message marks a refusal the user has chosen, with nothing more to show.
    EXPECT_TRUE(f[0].Mensagem.isEmpty());
    EXPECT_EQ(perguntas, QStringList{"ATENÇÃO! CNPJ já cadastrado para o cliente 4! Deseja Continuar?"});
    // "Sim" goes on to the other checks.
    EXPECT_EQ(Mensagens(ValidaCliente('I', c, fatos, Responde(true))).first(), "Limite de credito não é um valor válido!");

    // Unknown condition, taken code, and a registration that does not check for the state.
    c = Ana();
    // A condition that does not exist and a code already taken: the condition is reported first,
    // and the code's message appears once the condition is known.
    c.Campos["CODFINAL"] = "1";
    c.Campos["CODCONDPAG"] = "9";
    fatos = {};
    fatos.CondPagExiste = false;
    fatos.CodigoExiste = true;
    EXPECT_EQ(Mensagens(ValidaCliente('I', c, fatos, Responde(true))), QStringList{"Condição de pagamento inválida!"});
    fatos.CondPagExiste = true;
    EXPECT_EQ(Mensagens(ValidaCliente('I', c, fatos, Responde(true))), QStringList{"Código já existente!"});
    c = Ana();
    // With the state given, a registration that does not check leads to a question instead of an
    // error: yes accepts it, no returns a failure pointing at the field.
    c.Campos["CODUF"] = "SP";
    c.Campos["IECLI"] = "123.456";
    perguntas.clear();
    EXPECT_TRUE(ValidaCliente('I', c, {}, Responde(true, &perguntas)).empty());
    EXPECT_EQ(perguntas, QStringList{"Inscrição estadual inválida! Confirma?"});
    f = ValidaCliente('I', c, {}, Responde(false));
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].Campo, "IECLI");
}

// Fixture for the tests that write customers to a real database, with short readers for one column
// and for the number of limit log rows.
class ClientesDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        // Update Or Insert works whether or not the state is already there; customers and vehicles
        // below use PR.
        ExecutaSQL("Update Or Insert Into UF (CodUF, DesUF) values ('PR', 'PARANA')");
    }
    // The column name is placed in the statement text because a name cannot be bound as a
    // parameter; the code is bound.
    static QVariant Col(const QString& col, int cod) {
        return ValorSQL(QString("Select %1 From Clientes Where CodCli = :c").arg(col), {cod});
    }
    // Rows in the credit limit log for one customer, zero when the limit has never changed.
    static int Logs(int cod) { return ValorSQL("Select count(*) From AltCredCliente Where CodCli = :c", {cod}).toInt(); }
};

TEST_F(ClientesDb, InclusaoEAlteracaoComRegistroDoLimite) {
    // Code 41 is taken, so a customer saved without a code must receive 42.
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (41, 'OUTRO')");
    TCliente c = Ana();
    // Blanks at the ends and small letters are given to show that the name is stored trimmed and
    // in capitals, while the e-mail keeps its letters.
    c.Campos["NOMECLI"] = " d'avila 100% ";
    c.Campos["EMAIL"] = "Ana@Exemplo.com";
    c.Campos["CNPJCLI"] = "11.222.333/0001-81";
    c.Campos["IECLI"] = "90.123.456-7";
    c.Campos["CODUF"] = "PR";
    c.Campos["CEPCLI"] = "86010-000";
    c.Campos["LIMITECREDITO"] = "1.500,00";
    c.Campos["DATANASC"] = "05/03/1980";
    // Ignored on inclusion: the new customer is stored as active. The same value is honoured on
    // the update further down.
    c.Campos["INATIVO"] = "S";
    c.Campos["CREDITO"] = "Sim";
    // Two different days, so the stored date tells which save last touched the limit.
    const QDate dia1(2026, 3, 2), dia2(2026, 4, 9);
    // The window's remembered limit follows the field while including: no log row for a new customer.
    GravaCliente('I', c, "1500,00", "MARIA", dia1);
    // GravaCliente writes the new code back into the customer it was given, so later code can use
    // it.
    EXPECT_EQ(c.Codigo, "42");
    EXPECT_EQ(Col("NomeCli", 42).toString(), "D'AVILA 100%");
    EXPECT_EQ(Col("Email", 42).toString(), "Ana@Exemplo.com");
    EXPECT_EQ(Col("CNPJCli", 42).toString(), "11222333000181");
    EXPECT_EQ(Col("IECli", 42).toString(), "901234567");
    EXPECT_EQ(Col("CepCli", 42).toString(), "86010000");
    EXPECT_EQ(Col("Inativo", 42).toString(), "N");
    EXPECT_EQ(Col("Credito", 42).toString(), "S");
    EXPECT_TRUE(Col("NomeFantCli", 42).isValid());  // stored as empty text, not NULL
    EXPECT_EQ(Col("NomeFantCli", 42).toString(), "");
    // An empty amount is stored as NULL, unlike the empty trade name above.
    EXPECT_TRUE(Col("TxBoleto", 42).isNull());
    EXPECT_EQ(Col("UltAltLimiteCredito", 42).toDate(), dia1);
    EXPECT_EQ(Logs(42), 0);

    auto lido = CarregaCliente("42");
    ASSERT_TRUE(lido);
    // Loading gives the window's own format back: the limit with separators and the date as day,
    // month and year.
    EXPECT_EQ(lido->Campo("LIMITECREDITO"), "1.500,00");
    EXPECT_EQ(lido->Campo("DATANASC"), "05/03/1980");

    // Notes only: no log and the date of the last change kept, whatever text the limit is written in.
    lido->Campos["HISTORICOCLI"] = "Paga em dia";
    lido->Campos["INATIVO"] = "S";
    // The same amount as 1.500,00 written differently; limits are compared by value, so this is no
    // change.
    lido->Campos["LIMITECREDITO"] = "1500";
    GravaCliente('A', *lido, "1.500,00", "MARIA", dia2);
    EXPECT_EQ(Logs(42), 0);
    EXPECT_EQ(Col("UltAltLimiteCredito", 42).toDate(), dia1);
    EXPECT_EQ(Col("Inativo", 42).toString(), "S");  // from the check box on update

    // A real change: the remembered 1500 still equals the stored limit, so the save goes through
    // and logs 1500 to 2000.
    lido->Campos["LIMITECREDITO"] = "2000,00";
    GravaCliente('A', *lido, "1500", "MARIA", dia2);
    // No filter is needed, as the log must hold this single row; the second next() confirms it.
    QSqlQuery q = ExecutaSQL("Select LimCreditoAnterior, LimCreditoAtual, DtAlteracao, Usuario, Hora From AltCredCliente");
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 1500.0);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 2000.0);
    EXPECT_EQ(q.value(2).toDate(), dia2);
    EXPECT_EQ(q.value(3).toString(), "MARIA");
    // The time depends on the clock, so its length is checked and not its value.
    EXPECT_EQ(q.value(4).toString().size(), 5);
    EXPECT_FALSE(q.next());
    EXPECT_EQ(Col("UltAltLimiteCredito", 42).toDate(), dia2);

    // A typed code that is taken is refused, never replaced by another.
    TCliente outro = Ana();
    outro.Codigo = "41";
    try {
        GravaCliente('I', outro, "0,00", "MARIA", dia1);
        // Reached only if the save did not throw. The customer already under code 41 must keep its
        // name, as checked after the block.
        FAIL() << "incluiu sobre código existente";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Código já existente!");
    }
    EXPECT_EQ(Col("NomeCli", 41).toString(), "OUTRO");
}

// A CNPJ with letters is stored with them, in capitals, and another customer is found under it
// exactly: a firm whose CNPJ has the same digits and other letters is not the same customer.
TEST_F(ClientesDb, CNPJComLetrasGuardadoEComparadoInteiro) {
    TCliente c = Ana();
    c.Campos["CNPJCLI"] = "12.abc.345/01de-35";
    GravaCliente('I', c, "0,00", "MARIA", QDate(2026, 3, 2));
    // The code is generated by the save, so it is read back before the row is looked up.
    const int cod = c.Codigo.toInt();
    EXPECT_EQ(Col("CNPJCli", cod).toString(), "12ABC34501DE35");
    // The first two are the same CNPJ, plain and punctuated. The third differs in one letter, and
    // the last is what is left when the letters are dropped: 12ABC34501DE35 becomes 123450135.
    // Neither may find the customer.
    const struct {
        const char* cnpj;
        bool outro;
    } casos[] = {{"12ABC34501DE35", true}, {"12.ABC.345/01DE-35", true}, {"12ABN34501DE35", false}, {"123450135", false}};
    for (const auto& k : casos) EXPECT_EQ(ClientePorCNPJ(k.cnpj, QString()).has_value(), k.outro) << k.cnpj;
    // The second argument leaves one customer out of the search, so a customer being edited is not
    // reported as a duplicate of itself.
    EXPECT_FALSE(ClientePorCNPJ("12ABC34501DE35", c.Codigo).has_value());  // its own
}

// The log statement fails after the customer's update: nothing of the save remains.
TEST_F(ClientesDb, FalhaNoMeioNaoDeixaNada) {
    TCliente c = Ana();
    c.Campos["LIMITECREDITO"] = "100,00";
    // The remembered limit equals the new one, so this save writes no log row; the customer gets
    // code 1 in an empty table.
    GravaCliente('I', c, "100,00", "MARIA");
    ExecutaSQL("Create Exception E_TESTE 'falha provocada'");
    // The trigger makes the insert into the log fail, which a save reaches only when the limit
    // changes.
    ExecutaSQL("Create Trigger AltCred_Falha For AltCredCliente Before Insert As Begin Exception E_TESTE; End");
    c.Campos["LIMITECREDITO"] = "900,00";
    c.Campos["NOMECLI"] = "ANA MARIA";
    // Name and limit are both changed, so the checks below would notice either one surviving the
    // failure.
    EXPECT_THROW(GravaCliente('A', c, "100,00", "MARIA"), EOrvalis);
    EXPECT_EQ(Col("NomeCli", 1).toString(), "ANA");
    EXPECT_DOUBLE_EQ(Col("LimiteCredito", 1).toDouble(), 100.0);
    EXPECT_EQ(Logs(1), 0);
}

// Two workstations loaded the same customer: the second save would put back the first one's limit.
TEST_F(ClientesDb, LimiteAlteradoEmOutraEstacaoNaoSePerde) {
    TCliente c = Ana();
    c.Campos["LIMITECREDITO"] = "1.000,00";
    GravaCliente('I', c, "1.000,00", "MARIA");
    // Two separate copies of the same row, both remembering a limit of 1.000,00.
    TCliente estacao1 = *CarregaCliente("1");
    TCliente estacao2 = *CarregaCliente("1");
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    estacao2.Campos["LIMITECREDITO"] = "2.000,00";
    // Saved through the second connection. The remembered limit still matches the table, so it
    // succeeds and leaves one log row.
    GravaCliente('A', estacao2, "1.000,00", "JOAO", QDate::currentDate(), outra);

    // This copy changes a note alone, but saving it would also write its old limit. The stored
    // 2.000,00 no longer equals the remembered 1.000,00, so the save is refused.
    estacao1.Campos["HISTORICOCLI"] = "SO UMA NOTA";
    try {
        GravaCliente('A', estacao1, "1.000,00", "MARIA");
        FAIL() << "sobrescreveu o limite da outra estação";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), kMsgLimiteAlterado);
    }
    EXPECT_DOUBLE_EQ(Col("LimiteCredito", 1).toDouble(), 2000.0);
    // The note is not saved either: the refusal covers the whole customer, and the one log row is
    // that of the other workstation.
    EXPECT_TRUE(Col("HistoricoCli", 1).isNull());
    EXPECT_EQ(Logs(1), 1);
    // Reloaded, the same change goes through.
    TCliente recarregado = *CarregaCliente("1");
    recarregado.Campos["HISTORICOCLI"] = "SO UMA NOTA";
    // The limit just loaded serves as the remembered one, so the comparison with the table holds.
    GravaCliente('A', recarregado, recarregado.Campo("LIMITECREDITO"), "MARIA");
    EXPECT_EQ(Col("HistoricoCli", 1).toString(), "SO UMA NOTA");
}

TEST_F(ClientesDb, ExclusaoRecusadaComMovimentoELevaOsSatelites) {
    ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal) values (1, 'DINHEIRO')");
    ExecutaSQL("Insert into Modelos (CodMod, DesMod) values (1, 'GOL')");
    // Customers 1, 2 and 3 get a quote, an order and a receivable in turn; 4 gets no movement and
    // is the one that may be deleted.
    for (int cod : {1, 2, 3, 4}) ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (:c, 'X')", {cod});
    ExecutaSQL("Insert into Orcamentos (CodOrc, CodCli) values (1, 1)");
    ExecutaSQL("Insert into Pedidos (CodPed, CodCli) values (1, 2)");
    ExecutaSQL("Insert into CtReceb (CodCli, Documento) values (3, 'D1')");
    for (const char* cod : {"1", "2", "3"}) {
        // The check made in advance and the deletion itself have to agree, so both are tried for
        // each customer.
        EXPECT_FALSE(PodeExcluir(QString(cod).toInt()));
        try {
            ExcluiCliente(cod);
            FAIL() << "excluiu cliente com movimento " << cod;
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), kMsgClienteMovimentado);
        }
        EXPECT_TRUE(CodigoExiste(cod));
    }
    // A delete that finds no movement at its check, while another workstation writes the first
    // quote, order or receivable, is still refused: the database's keys decide.
    for (int cod : {1, 2, 3}) {
        // The direct statement skips the check made by ExcluiCliente, so the refusal here comes
        // from the foreign keys.
        try {
            ExecutaSQL("Delete From Clientes Where CodCli = :c", {cod});
            // Unlike FAIL, this records the failure without leaving the test, so the other
            // customers are still tried.
            ADD_FAILURE() << "excluiu cliente com movimento " << cod;
        } catch (const EBancoDados& e) {
            EXPECT_TRUE(e.ChaveEstrangeira()) << cod;
            // A foreign key error is turned into the same message the check gives, so the user
            // reads one text in both cases.
            EXPECT_EQ(MensagemFalhaGravacao(e, kMsgClienteMovimentado, QString()), kMsgClienteMovimentado);
        }
    }
    // Customer 4 has rows that are no movement: an allowed payment form, a log entry and a
    // vehicle. None of them may block the deletion.
    ExecutaSQL("Insert into FinalizadorasClientes (CodCli, CodFinal) values (4, 1)");
    ExecutaSQL("Insert into AltCredCliente (CodCli, LimCreditoAnterior, LimCreditoAtual) values (4, 0, 10)");
    ExecutaSQL("Insert into Veiculos (CodVeiculo, Placa, CodModelo, CidPlaca, CodUFPlaca, CodCli) values (1, 'ABC1234', 1, 'X', 'PR', 4)");
    EXPECT_EQ(FinalizadorasDoCliente(4).size(), 1);
    ExcluiCliente("4");
    EXPECT_FALSE(CodigoExiste("4"));
    // The payment forms and the log go with the customer, while the vehicle stays and merely loses
    // its owner.
    EXPECT_EQ(ValorSQL("Select count(*) From FinalizadorasClientes").toInt(), 0);
    EXPECT_EQ(Logs(4), 0);
    EXPECT_TRUE(ValorSQL("Select CodCli From Veiculos Where CodVeiculo = 1").isNull());
    // A payment form listed twice for one customer is refused by the table.
    EXPECT_THROW(ExecutaSQL("Insert into FinalizadorasClientes (CodCli, CodFinal) values (1, 1), (1, 1)"), EBancoDados);
}

TEST_F(ClientesDb, PlacaUnicaSemConsiderarEspacosNemCaixa) {
    ExecutaSQL("Insert into Modelos (CodMod, DesMod) values (1, 'GOL')");
    // Stored in small letters with a blank at the end, so equality cannot come from the raw text.
    ExecutaSQL("Insert into Veiculos (CodVeiculo, Placa, CodModelo, CidPlaca, CodUFPlaca) values (1, 'abc1234 ', 1, 'X', 'PR')");
    for (const char* placa : {"ABC1234", " abc1234", "Abc1234"}) {
        try {
            ExecutaSQL("Insert into Veiculos (CodVeiculo, Placa, CodModelo, CidPlaca, CodUFPlaca) values (2, :p, 1, 'X', 'PR')", {placa});
            FAIL() << placa;
        } catch (const EBancoDados& e) {
            // The error must be a duplicate key; a failure for another reason does not count.
            EXPECT_TRUE(e.ChaveDuplicada()) << placa;
        }
    }
    // The same code 2 with another plate is accepted, which shows that the plate caused the
    // refusals above.
    ExecutaSQL("Insert into Veiculos (CodVeiculo, Placa, CodModelo, CidPlaca, CodUFPlaca) values (2, 'ABC1235', 1, 'X', 'PR')");
}

// Without a list every active form; with one, only its active forms; the list refuses repeats.
TEST_F(ClientesDb, FinalizadorasPermitidasAoCliente) {
    ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa) values (1, 'DINHEIRO', 'N')");
    ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa) values (2, 'CHEQUE', 'N')");
    // Inactive on purpose: it must stay out both without a list and when the list names it.
    ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa) values (3, 'CARNE', 'S')");
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'ANA')");
    // Every form the sale's rule lets the customer pay with.
    const auto codigos = [](int cli) {
        // Asks the rule about each registered form and returns the codes it accepts, in ascending
        // order.
        QList<int> l;
        QSqlQuery q = ExecutaSQL("Select CodFinal From Finalizadoras Order by CodFinal");
        while (q.next())
            if (vendas::FinalizadoraPermitida(cli, q.value(0).toInt())) l << q.value(0).toInt();
        return l;
    };
    // 99: the customer-credit form every new database carries.
    EXPECT_EQ(codigos(1), (QList<int>{1, 2, 99}));
    EXPECT_FALSE(vendas::FinalizadoraPermitida(1, 3));
    GravaFinalizadoraCliente(1, "2");
    // An inactive form can be listed, but being listed does not make it usable: the result is form
    // 2 alone.
    GravaFinalizadoraCliente(1, "3");
    EXPECT_EQ(codigos(1), (QList<int>{2}));
    EXPECT_FALSE(vendas::FinalizadoraPermitida(1, 1));
    EXPECT_TRUE(vendas::FinalizadoraPermitida(1, 2));
    // A blank, a form that does not exist, a text that is no number and a form already listed,
    // each with its own message.
    const struct {
        QString codigo, msg;
    } recusas[] = {{" ", "Finalizadora deve ser informada!"},
                   {"9", "Finalizadora invalida!"},
                   {"2'", "Finalizadora invalida!"},
                   {"2", "Finalizadora já cadastrada para o cliente!"}};
    for (const auto& r : recusas) {
        try {
            GravaFinalizadoraCliente(1, r.codigo);
            FAIL() << r.msg.toStdString();
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), r.msg);
        }
    }
    // Forms 2 and 3 remain: the refused calls added nothing, and the inactive form still counts as
    // listed.
    EXPECT_EQ(FinalizadorasDoCliente(1).size(), 2);
}
