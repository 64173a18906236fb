// Workshop services, installers and product compositions: numbering, checks, saves and refusals.
#include "catalog/Servicos.h"
#include "CatalogoTeste.h"
#include "foundation/Formatacao.h"

using namespace orv;

// Runs the service, installer and composition routines against a catalogue database and reads the
// tables back with SQL to see what was really written. The fixture seeds one service description
// and one tax situation, and a helper hands out a valid service record, so a test needs to change
// only the field it is about. The usual path is to fill a record, validate or save it, load it
// again, then try changes and deletions that must be refused. Refusals come in two forms:
// validators return an optional failure with message and field, while saves and deletions throw.
// The composition price sum is also checked alone, on lists built in memory.
class ServicosDb : public orvteste::CatalogoDb {
protected:
    void SetUp() override {
        CatalogoDb::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the inserts below would still run.
        if (IsSkipped()) return;
        // Aplicacao 1 makes this a service description. Code 5 is the one Servico() carries and
        // the one the raw inserts into Servicos use, so change them together.
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (5, 'ALINHAMENTO', 1, 1, 1)");
        ExecutaSQL("Insert into SitTribut (CodSit, DesSit) values ('F', 'SUBSTITUICAO')");
    }
    // Codigo stays empty because the save assigns it. The optional fields, such as CodSit and
    // VencKm, stay empty too, and the record must pass ValidaServico as it is.
    static TServico Servico() {
        TServico s;
        s.CodDesc = "5";
        s.DesDesc = "ALINHAMENTO";
        s.Duracao = "01:30";
        s.Valor = "80,00";
        return s;
    }
};

TEST_F(ServicosDb, NovoServicoNumeraAcimaDeProdutosEServicos) {
    struct Caso {
        QList<int> produtos, servicos;
        int esperado;
    };
    // The next code is one above the highest found in either table: products at 5000 and services
    // at 120 give 5001, while services at 6000 give 6001. With both tables empty, numbering starts
    // at 1.
    const Caso casos[] = {
        {{}, {}, 1},
        {{5000}, {120}, 5001},
        {{5000}, {6000}, 6001},
        {{3}, {}, 4},
    };
    for (const Caso& c : casos) {
        // Both tables are emptied before a case because codes left by the previous one would raise
        // the maximum: after 6001, the last case would get 6002 instead of 4.
        ExecutaSQL("Delete From Servicos");
        ExecutaSQL("Delete From Produtos");
        for (int p : c.produtos) ExecutaSQL("Insert into Produtos (CodPro) values (?)", {p});
        for (int s : c.servicos) ExecutaSQL("Insert into Servicos (CodServico, CodDesc) values (?, 5)", {s});
        TServico s = Servico();
        // The save writes the new number back into s.Codigo, which is how the caller learns it.
        GravaServico('I', s);
        EXPECT_EQ(s.Codigo, QString::number(c.esperado)) << c.esperado;
        EXPECT_EQ(Conta("Select Count(*) From Servicos Where CodServico = ?", {c.esperado}), 1);
    }
}

TEST_F(ServicosDb, ValidacaoNaOrdemDaJanela) {
    struct Caso {
        std::function<void(TServico&)> muda;
        QString msg;   // empty: passes
        QString campo;
    };
    // Each case spoils or sets one field of a valid record. A duration with no digits, such as
    // ":", counts as not informed, while a half-filled one, such as "12:3", counts as invalid.
    // Zero is accepted for both duration and price; only an empty price is refused.
    const Caso casos[] = {
        {[](TServico& s) { s.CodDesc.clear(); }, "A descrição de serviço precisa ser informada!", "CodDesc"},
        {[](TServico& s) { s.DesDesc = " "; }, "A descrição de serviço precisa ser informada!", "CodDesc"},
        // A product description (kind 0) is no service description.
        {[](TServico& s) { s.CodDesc = "1"; }, "Descrição inválida!", "DesDesc"},
        {[](TServico& s) { s.CodSit = "ZZ"; }, "Código Fiscal inválido!", "CodSit"},
        {[](TServico& s) { s.Duracao = "  :  "; }, "É necessário informar a duração do serviço!", "Duracao"},
        {[](TServico& s) { s.Duracao = ":"; }, "É necessário informar a duração do serviço!", "Duracao"},
        {[](TServico& s) { s.Duracao = "12:3"; }, "Campo de duração com valor inválido!", "Duracao"},
        {[](TServico& s) { s.Duracao = "1 :30"; }, "Campo de duração com valor inválido!", "Duracao"},
        {[](TServico& s) { s.Valor = ""; }, "É necessário informar o valor do serviço!", "Valor"},
        {[](TServico& s) { s.VencKm = "12a"; }, "Valor inválido!", "VencKm"},
        {[](TServico& s) { s.Duracao = "00:00"; }, "", ""},
        {[](TServico& s) { s.Valor = "0,00"; }, "", ""},
        {[](TServico& s) { s.CodSit = "F"; }, "", ""},
    };
    for (const Caso& c : casos) {
        TServico s = Servico();
        c.muda(s);
        const auto f = ValidaServico(s);
        if (c.msg.isEmpty()) {
            // The text after << is evaluated only when the expectation fails, which is exactly
            // when f holds a value to read.
            EXPECT_FALSE(f.has_value()) << f->Mensagem.toStdString();
            continue;
        }
        // ASSERT leaves the test here, so f is not dereferenced below when it is empty.
        ASSERT_TRUE(f.has_value()) << c.msg.toStdString();
        EXPECT_EQ(f->Mensagem, c.msg);
        EXPECT_EQ(f->Campo, c.campo) << c.msg.toStdString();
    }
}

TEST_F(ServicosDb, CamposVaziosNulosAlteracaoEExclusao) {
    TServico s = Servico();
    s.Observacao = "troca de oleo";
    // Lower case on purpose: the code and the note must both reach the table in upper case.
    s.CodSit = "f";
    GravaServico('I', s);
    const int cod = s.Codigo.toInt();
    // Optional fields left empty must be stored as NULL, not as zero or empty text. One row
    // meeting every condition proves them together.
    EXPECT_EQ(Conta("Select Count(*) From Servicos Where CodServico = ? And VencKm Is Null And VencDias Is Null And "
                    "GarantiaDias Is Null And GarantiaKm Is Null And DescMaximo Is Null And Observacao = 'TROCA DE OLEO' "
                    "And CodSitTrib = 'F'",
                    {cod}),
              1);
    auto lido = CarregaServico(cod);
    ASSERT_TRUE(lido.has_value());
    EXPECT_EQ(lido->Valor, "80,00");
    EXPECT_EQ(lido->DesSit, "SUBSTITUICAO");
    lido->VencKm = "10000";
    lido->DescMaximo = "5,5";
    lido->CodSit.clear();
    GravaServico('A', *lido);
    // Conta returns the first column of the row, so here it yields VencKm itself and not a count.
    // The Where clause checks that the cleared tax code became NULL and that "5,5" was stored as
    // 5.5.
    EXPECT_EQ(Conta("Select VencKm From Servicos Where CodServico = ? And CodSitTrib Is Null And DescMaximo = 5.5", {cod}), 10000);

    // A quote line names the service: it stays.
    ExecutaSQL("Insert into Orcamentos (CodOrc, TipoOrc) values (1, 'O')");
    ExecutaSQL("Insert into OrcamentosServicos (CodOrc, Item, CodServico, Qtd) values (1, 1, ?, 1)", {cod});
    // A try block instead of EXPECT_THROW, because the message is compared as well; ADD_FAILURE
    // reports the case where nothing is thrown.
    try {
        ExcluiServico(cod);
        ADD_FAILURE() << "exclusão aceita";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Não foi possível realizar a exclusão!\r\nEsse serviço já possui movimentação!");
    }
    // With the quote line gone, the same call that was refused above must succeed.
    ExecutaSQL("Delete From OrcamentosServicos");
    ExcluiServico(cod);
    EXPECT_EQ(Conta("Select Count(*) From Servicos"), 0);
    // Changed after another station deleted it: said, nothing written.
    EXPECT_THROW(GravaServico('A', *lido), EOrvalis);
    // An update that finds no row must not turn into an insert.
    EXPECT_EQ(Conta("Select Count(*) From Servicos"), 0);
}

TEST_F(ServicosDb, ChavesEstrangeirasNomeadasDoServico) {
    // The tax situation and the description a service names cannot vanish under it.
    EXPECT_THROW(ExecutaSQL("Insert into Servicos (CodServico, CodDesc, CodSitTrib) values (1, 5, 'X')"), EBancoDados);
    ExecutaSQL("Insert into Servicos (CodServico, CodDesc, CodSitTrib) values (1, 5, 'F')");
    // The exception must tell a foreign key violation from other database errors and keep the
    // server's text, where the constraint name can be found.
    try {
        ExecutaSQL("Delete From SitTribut Where CodSit = 'F'");
        ADD_FAILURE() << "situação tributária excluída sob o serviço";
    } catch (const EBancoDados& e) {
        EXPECT_TRUE(e.ChaveEstrangeira());
        EXPECT_TRUE(e.TextoServidor().contains("FK_SERVICOS_SITTRIBUT")) << e.TextoServidor().toStdString();
    }
}

// ---- Installers -----------------------------------------------------------------------------------

TEST_F(ServicosDb, AplicadorComissaoVaziaAtivoEAlteracaoSoDoCarregado) {
    // Update Or Insert works whether or not the state row is already there.
    ExecutaSQL("Update Or Insert Into UF (CodUF, DesUF) values ('SC', 'SANTA CATARINA')");
    TAplicador a;
    a.Nome = "carlos";
    a.CodUF = "SC";
    a.Ativo = true;
    GravaAplicador('I', a);
    EXPECT_EQ(a.Codigo, "1");   // the outsourced placeholder (-1) does not count
    auto lido = CarregaAplicador(1);
    ASSERT_TRUE(lido.has_value());
    EXPECT_EQ(lido->Nome, "CARLOS");
    // The commission was not filled in before the save; it reads back as zero, not as empty text.
    EXPECT_EQ(lido->Comissao, "0,00");
    EXPECT_TRUE(lido->Ativo);
    EXPECT_EQ(lido->CodUF, "SC");
    lido->Comissao = "2,5";
    GravaAplicador('A', *lido);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Comissao From Aplicadores Where CodAplic = 1").toDouble(), 2.5);
    EXPECT_EQ(ValorSQL("Select Ativo From Aplicadores Where CodAplic = 1").toString(), "S");

    // The placeholder of outsourced lines is neither loaded nor changed.
    EXPECT_FALSE(CarregaAplicador(-1).has_value());
    // A copy of a valid installer with only the code changed, so the code alone can cause the
    // refusals.
    TAplicador fantasma = *lido;
    fantasma.Codigo = "-1";
    EXPECT_THROW(GravaAplicador('A', fantasma), EOrvalis);
    EXPECT_THROW(GravaAplicador('E', fantasma), EOrvalis);
    EXPECT_EQ(ValorSQL("Select NomeAplic From Aplicadores Where CodAplic = -1").toString(), "APLICADOR TERCEIRIZADO");

    const struct {
        std::function<void(TAplicador&)> muda;
        QString msg;
    } recusas[] = {
        {[](TAplicador& x) { x.Nome = "  "; }, kMsgNomeAplicador},
        {[](TAplicador& x) { x.Comissao = "abc"; }, "Comissão inválida!"},
    };
    for (const auto& r : recusas) {
        // A fresh copy per case; otherwise the blank name of the first would still be there when
        // the commission is tested.
        TAplicador x = *lido;
        r.muda(x);
        const auto f = ValidaAplicador(x);
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->Mensagem, r.msg);
    }

    // Named on a quote line: kept, with the registry's message.
    ExecutaSQL("Insert into Orcamentos (CodOrc, TipoOrc) values (1, 'O')");
    // Installer 1 stands only in CodAplic2, with the placeholder in CodAplic, so this shows that
    // the second installer column also blocks the deletion.
    ExecutaSQL("Insert into OrcamentosServicos (CodOrc, Item, CodServico, CodAplic, CodAplic2, Qtd) values (1, 1, -1, -1, 1, 1)");
    try {
        GravaAplicador('E', *lido);
        ADD_FAILURE() << "exclusão aceita";
    } catch (const EOrvalis& e) {
        EXPECT_TRUE(e.Mensagem().startsWith("Não foi possível realizar a exclusão!")) << e.Mensagem().toStdString();
    }
    EXPECT_EQ(Conta("Select Count(*) From Aplicadores Where CodAplic = 1"), 1);
    ExecutaSQL("Delete From OrcamentosServicos");
    GravaAplicador('E', *lido);
    EXPECT_EQ(Conta("Select Count(*) From Aplicadores Where CodAplic = 1"), 0);
    // Deleted meanwhile: Alteração says so and writes nothing.
    EXPECT_THROW(GravaAplicador('A', *lido), EOrvalis);
}

// ---- Compositions ---------------------------------------------------------------------------------

TEST(ComposicaoPreco, SomaDePrecoVezesQuantidade) {
    struct Caso {
        QList<std::pair<double, double>> itens;   // price, quantity
        QString preco;                            // as the window shows it
    };
    // The first case is 10 x 2 + 35.5 x 1 = 55.5, shown as "55,50". An empty list gives zero, and
    // the mask puts no thousands separator in "12345,60".
    const Caso casos[] = {
        {{{10.0, 2.0}, {35.5, 1.0}}, "55,50"},
        {{}, "0,00"},
        {{{19.99, 1.5}}, "29,99"},          // 29,985 shown rounded half away from zero
        {{{0.1, 3.0}, {0.2, 3.0}}, "0,90"},
        {{{1234.56, 10.0}}, "12345,60"},
    };
    for (const Caso& c : casos) {
        QList<TItemComposicao> itens;
        for (const auto& [preco, qtd] : c.itens) {
            TItemComposicao i;
            i.PreVenda = preco;
            i.Qtd = qtd;
            itens << i;
        }
        // Comparing the formatted text hides binary residue: 0.1 x 3 + 0.2 x 3 is not exactly 0.9
        // in a double.
        EXPECT_EQ(FormataFloat("#####0.00", PrecoComposicao(itens)), c.preco);
    }
}

TEST_F(ServicosDb, ComposicaoItensPrecoERecusas) {
    // Products a and b go into the composition. Product c stays out, so the quantity cases for
    // insertion are not stopped by the duplicate check.
    const int a = NovoProduto("A-1"), b = NovoProduto("B-2"), c = NovoProduto("C-3");
    ExecutaSQL("Update Produtos Set PreVenda = 10 Where CodPro = ?", {a});
    ExecutaSQL("Update Produtos Set PreVenda = 35.5 Where CodPro = ?", {b});
    // An empty code goes with an insertion; the new code is the return value. The name is trimmed
    // and put in upper case.
    const int comp = GravaComposicao('I', QString(), " kit freio ");
    EXPECT_EQ(comp, 1);
    EXPECT_EQ(ValorSQL("Select DesComp From Composicao Where CodComp = 1").toString(), "KIT FREIO");
    EXPECT_EQ(GravaComposicao('I', QString(), "KIT FREIO"), 2);   // names may repeat

    GravaItemComposicao('I', comp, a, 2);
    GravaItemComposicao('I', comp, b, 1);
    const auto itens = ItensComposicao(comp);
    ASSERT_EQ(itens.size(), 2);
    EXPECT_DOUBLE_EQ(PrecoComposicao(itens), 55.5);

    struct Caso {
        QChar modo;
        QString codPro, qtd, msg, campo;
    };
    // The duplicate check belongs to insertion: product a is refused with 'I' but accepted with
    // 'A', where it must already be in the composition. Quantities are typed text with a decimal
    // comma.
    const Caso casos[] = {
        {'I', "", "1", "Código do produto deve ser informado!", "CodPro"},
        {'I', "999", "1", "Produto inválido!", "CodPro"},
        {'I', QString::number(a), "1", "Produto já cadastrado!", "CodPro"},
        {'I', QString::number(c), "", "Quantidade deve ser informada!", "Qtd"},
        {'I', QString::number(c), "x", "Quantidade não é um valor válido!", "Qtd"},
        {'I', QString::number(c), "0", "Quantidade deve ser maior que zero!", "Qtd"},
        {'I', QString::number(c), "-1,5", "Quantidade deve ser maior que zero!", "Qtd"},
        {'A', QString::number(a), "0,00", "Quantidade deve ser maior que zero!", "Qtd"},
        {'A', QString::number(a), "-2", "Quantidade deve ser maior que zero!", "Qtd"},
        {'A', QString::number(a), "abc", "Quantidade não é um valor válido!", "Qtd"},
        {'A', QString::number(a), "1,5", "", ""},
    };
    for (const Caso& k : casos) {
        const auto f = ValidaItemComposicao(k.modo, comp, k.codPro, k.qtd);
        if (k.msg.isEmpty()) {
            EXPECT_FALSE(f.has_value());
            continue;
        }
        ASSERT_TRUE(f.has_value()) << k.msg.toStdString();
        EXPECT_EQ(f->Mensagem, k.msg);
        EXPECT_EQ(f->Campo, k.campo);
    }
    // The save refuses it too, and so does the table.
    EXPECT_THROW(GravaItemComposicao('A', comp, a, 0), EOrvalis);
    // Written straight to the table, past the routines, so the refusal comes from the database
    // itself and as a different exception type.
    EXPECT_THROW(ExecutaSQL("Update ItemComp Set Qtd = -1 Where CodComp = ? And CodPro = ?", {comp, a}), EBancoDados);
    // Still 2: the refused writes left no trace, and validating "1,5" above saved nothing.
    EXPECT_DOUBLE_EQ(QtdItemComposicao(comp, a), 2.0);

    // With items the composition stays; without them it goes.
    try {
        ExcluiComposicao(comp);
        ADD_FAILURE() << "exclusão aceita";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Não foi possível realizar a exclusão!\r\nA composição já possui movimentação!");
    }
    ExcluiItemComposicao(comp, a);
    ExcluiItemComposicao(comp, b);
    ExcluiComposicao(comp);
    EXPECT_EQ(Conta("Select Count(*) From Composicao Where CodComp = ?", {comp}), 0);
    // The composition was just deleted, so a change to its code must throw and not create it
    // again.
    EXPECT_THROW(GravaComposicao('A', QString::number(comp), "OUTRO"), EOrvalis);
}

TEST_F(ServicosDb, ComposicaoSemDescricaoOuFabricanteNaoConta) {
    const int a = NovoProduto("A-1");
    ExecutaSQL("Insert into Produtos (CodPro, PreVenda) values (900, 50)");   // no description or maker
    ExecutaSQL("Update Produtos Set PreVenda = 10 Where CodPro = ?", {a});
    const int comp = GravaComposicao('I', QString(), "KIT");
    GravaItemComposicao('I', comp, a, 1);
    GravaItemComposicao('I', comp, 900, 1);
    // Product 900 was saved as an item, but its price is left out of the sum: 10 x 1 = 10, not 60.
    EXPECT_DOUBLE_EQ(PrecoComposicao(ItensComposicao(comp)), 10.0);
}
