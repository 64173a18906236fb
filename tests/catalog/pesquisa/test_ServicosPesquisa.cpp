// Service lines of a quote: the line's arithmetic, the services found, and the one transaction that
// writes a line (creating the quote when there is none).
#include "catalog/pesquisa/ServicosPesquisa.h"
#include "catalog/CatalogoTeste.h"
#include "foundation/Formatacao.h"

using namespace orv;

// Results are compared as formatted text, so rounding to two decimals and the decimal comma are
// part of the check. For 3 x 33.33 with no discount the total must read 99,99; for 1.5 x 80 at 100
// % the discount takes the whole 120,00.
TEST(ServicosLinha, AritmeticaDoDescontoEDoTotal) {
    struct Caso {
        double qtd, unit, perc;
        QString valorDesc, total;
    };
    const Caso casos[] = {
        {2, 100, 10, "20,00", "180,00"},   // the discount is a percent of the whole line
        {1, 100, 10, "10,00", "90,00"},
        {3, 33.33, 0, "0,00", "99,99"},
        {2, 0, 10, "0,00", "0,00"},
        {1.5, 80, 100, "120,00", "0,00"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(FormataFloat("#0.00", ValorDescontoServico(c.qtd, c.unit, c.perc)), c.valorDesc) << c.qtd << " x " << c.unit;
        EXPECT_EQ(FormataFloat("#0.00", TotalServico(c.qtd, c.unit, c.perc)), c.total) << c.qtd << " x " << c.unit;
    }
    // Typed as an amount: the percent of the line, and nothing divides by a line worth 0.
    struct Valor {
        double qtd, unit, valor;
        QString perc;
    };
    const Valor valores[] = {
        {2, 100, 20, "10,0000"},
        {1, 100, 20, "20,0000"},
        {3, 10, 1, "3,3333"},
        {0, 100, 20, "0,0000"},
        {2, 0, 20, "0,0000"},
    };
    // The percent is the typed amount over quantity times unit value: 1 on 3 x 10 is 1 / 30, shown
    // as 3,3333. Four decimals are compared because two would hide the precision needed to get the
    // amount back.
    for (const Valor& v : valores)
        EXPECT_EQ(FormataFloat("#0.0000", PercentDescontoServico(v.qtd, v.unit, v.valor)), v.perc) << v.qtd << " x " << v.unit;
}

TEST(ServicosLinha, PrecoAntesDaTaxaVoltaAoValorDigitado) {
    struct Caso {
        double valor, taxa, antes;
    };
    // A positive rate lowers the price and a negative one raises it: 100 x (1 - 10/100) = 90, and
    // 100 x (1 + 5/100) = 105. The inverse divides by the same factor, which is 0 at a rate of
    // 100.
    const Caso casos[] = {
        {105, -5, 100},   // a 5 % surcharge: 100,00 listed at 105,00
        {90, 10, 100},
        {100, 0, 100},
        {50, 100, 50},    // nothing to go back to: unchanged, no division by 0
    };
    for (const Caso& c : casos) {
        // Rounding to six places removes the binary residue of the division before the
        // exact-looking comparison.
        EXPECT_DOUBLE_EQ(Arredonda(PrecoAntesDaTaxaServico(c.valor, c.taxa), 6), c.antes) << c.taxa;
        // The way back is checked only below 100: at 100 the factor is 0, so applying the rate to
        // 50 could not give 50 again.
        if (c.taxa < 100) { EXPECT_DOUBLE_EQ(Arredonda(ValorComTaxaServico(c.antes, c.taxa), 6), c.valor) << c.taxa; }
    }
}

class ServicosPesquisaDb : public orvteste::CatalogoDb {
protected:
    void SetUp() override {
        CatalogoDb::SetUp();
        // A skip raised in the base SetUp only leaves that function, so without this return the
        // inserts below would still run.
        if (IsSkipped()) return;
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (5, 'ALINHAMENTO', 1, 1, 1)");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (6, 'TROCA DE OLEO', 1, 1, 1)");
        // The doubled apostrophe is SQL quoting; the stored text is D'ÁVILA, which the word search
        // below looks for. The 180 days and 10000 km are the figures the due date and due mileage
        // are worked out from.
        ExecutaSQL("Insert into Servicos (CodServico, CodDesc, Valor, VencDias, VencKm, DescMaximo, Observacao) "
                   "values (101, 5, 100, 180, 10000, 5, 'INCLUI BALANCEAMENTO D''ÁVILA')");
        // VencKm is null here on purpose: this is the service that must come back without a due
        // mileage.
        ExecutaSQL("Insert into Servicos (CodServico, CodDesc, Valor, VencDias, VencKm, DescMaximo, Observacao) "
                   "values (102, 6, 60, 90, Null, 0, 'OLEO SINTETICO')");
        ExecutaSQL("Insert into Montadoras (CodMon, DesMon) values (1, 'FIAT')");
        ExecutaSQL("Insert into Modelos (CodMod, DesMod, CodMon) values (1, 'UNO', 1)");
        ExecutaSQL("Insert into Modelos (CodMod, DesMod, CodMon) values (2, 'PALIO', 1)");
        // Two applications of one model: the service is still found once.
        ExecutaSQL("Insert into Aplicacoes (CodAplic, CodServico, CodMod, AnoIni, AnoFin) values (1, 101, 1, 2000, 2005)");
        ExecutaSQL("Insert into Aplicacoes (CodAplic, CodServico, CodMod, AnoIni, AnoFin) values (2, 101, 1, 2008, 2010)");
        ExecutaSQL("Insert into Aplicacoes (CodAplic, CodServico, CodMod, AnoIni, AnoFin) values (3, 102, 2, 0, 9999)");
        ExecutaSQL("Insert into Aplicadores (CodAplic, NomeAplic, Ativo) values (1, 'CARLOS', 'S')");
        ExecutaSQL("Insert into Aplicadores (CodAplic, NomeAplic, Ativo) values (2, 'DIEGO', 'S')");
        // OrcamentoCorrente starts at 0, so a test can tell whether a write moved it to a new
        // quote or was undone.
        ExecutaSQL("Insert into Vendedores (CodVen, NomeVen, Ativo, OrcamentoCorrente) values (1, 'JOAO', 'S', 0)");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (10, 'OFICINA DO ZE')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (3, 'RETIFICA SUL')");
    }
    // With codOrc 0 the write creates a quote; with an existing code it adds to or changes that
    // quote.
    static TCabecalhoServico Cabecalho(int codOrc = 0) {
        TCabecalhoServico c;
        c.CodOrc = codOrc;
        c.CodVen = 1;
        c.CodCli = 10;
        c.TipoOrc = "S";
        c.Terminal = "BALCAO-1";
        return c;
    }
    // Item keeps its default, so the line is written as a new one; a test that wants to change a
    // stored line sets Item itself. The defaults form a line that passes validation, and other
    // tests break it one field at a time.
    static TLinhaServico Linha(double qtd = 2, double unit = 100, double perc = 10) {
        TLinhaServico l;
        l.CodServico = 101;
        l.CodAplic = 1;
        l.ValorServico = 100;
        l.ValorUnit = unit;
        l.Qtd = qtd;
        l.Desconto = perc;
        l.VencData = QDate(2027, 6, 1);
        l.VencKm = 50000;
        return l;
    }
    // What every reader of a stored line computes under the quote's rate.
    static double TotalLido(int codOrc, int item, double taxa) {
        // The cast gives the bound rate a type inside the arithmetic, and 100.0 keeps the discount
        // from being divided as an integer. With PrecoInf 100, rate -5, quantity 2 and discount 10
        // this is 100 x 1.05 x 2 x 0.9 = 189.
        return ValorSQL("Select PrecoInf * (1 - Cast(? As Double Precision) / 100) * Qtd * (1 - Coalesce(Desconto, 0) / 100.0) From OrcamentosServicos "
                        "Where CodOrc = ? And Item = ?",
                        {taxa, codOrc, item})
            .toDouble();
    }
};

TEST_F(ServicosPesquisaDb, PesquisaPorCriteriosTaxaEQuilometragem) {
    // A fixed day keeps the expected due dates independent of when the test runs.
    const QDate hoje(2026, 1, 10);
    struct Caso {
        TCriteriosServico c;
        QList<int> codigos;
    };
    auto C = [](QString serv, QString desc, QString mod, QStringList palavras = {}) {
        TCriteriosServico c;
        c.CodServico = serv;
        c.CodDesc = desc;
        c.CodMod = mod;
        c.Palavras = palavras;
        return c;
    };
    // An empty criterion restricts nothing. Words are trimmed, ignore case and must all match the
    // same service: OLEO belongs to 102 and BALANCEAMENTO to 101, so together they find none.
    const Caso casos[] = {
        {C("", "", ""), {101, 102}},
        {C("102", "", ""), {102}},
        {C("", "5", ""), {101}},
        {C("", "", "1"), {101}},                    // once, though two applications match
        {C("", "", "2"), {102}},
        {C("", "", "", {"D'ÁVILA"}), {101}},        // a typed apostrophe is a bound value
        {C("", "", "", {"oleo", " sintetico "}), {102}},
        {C("", "", "", {"OLEO", "BALANCEAMENTO"}), {}},
    };
    for (const Caso& k : casos) {
        QList<int> achados;
        // Codes are collected in the order returned and compared as a list, so both the order and
        // a repeated service would fail the case.
        for (const TServicoEncontrado& s : PesquisaServicos(k.c, 0, std::nullopt, hoje)) achados << s.CodServico;
        EXPECT_EQ(achados, k.codigos) << k.c.CodServico.toStdString() << "/" << k.c.CodMod.toStdString() << "/"
                                      << k.c.Palavras.join(",").toStdString();
    }
    // A service code that is not a number is refused with an exception, unlike the free words,
    // where an apostrophe is accepted.
    EXPECT_THROW(PesquisaServicos(C("1'0", "", ""), 0, std::nullopt, hoje), EOrvalis);

    // A 5 % surcharge lists a 100,00 service at 105,00; a vehicle at 40 000 km sees the next one at 50 000.
    const auto r = PesquisaServicos(C("101", "", ""), -5, 40000, hoje);
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(FormataFloat("#0.00", r[0].Valor), "105,00");
    EXPECT_EQ(r[0].VencData, hoje.addDays(180));
    // The vehicle's 40000 km plus the service's 10000. The -1 fallback turns a missing mileage
    // into a plain mismatch instead of a read of an empty optional.
    EXPECT_EQ(r[0].VencKm.value_or(-1), 50000);
    // Outside a sale the due mileage is the service's own; a service without one has none.
    EXPECT_EQ(PesquisaServicos(C("101", "", ""), 0, std::nullopt, hoje)[0].VencKm.value_or(-1), 10000);
    EXPECT_FALSE(PesquisaServicos(C("102", "", ""), 0, std::nullopt, hoje)[0].VencKm.has_value());
    EXPECT_EQ(AplicacoesServico(101).size(), 2);
}

TEST_F(ServicosPesquisaDb, PrimeiraLinhaCriaOOrcamentoEOsLeitoresVeemOTotalDaJanela) {
    struct Caso {
        double taxa, unit;   // the unit value as the window shows it, after the rate
        const char* total;   // 2 x unit less 10 %
    };
    const Caso casos[] = {{0, 100, "180,00"}, {-5, 105, "189,00"}, {10, 90, "162,00"}};
    for (const Caso& c : casos) {
        // Each pass starts from a header without a quote, so it gets its own quote, its items
        // restart at 1 and the seller's current quote moves to the newest.
        const TGravacaoServico g = GravaLinhaServico(Cabecalho(), Linha(2, c.unit, 10), c.taxa);
        EXPECT_TRUE(g.OrcamentoCriado);
        EXPECT_EQ(g.Item, 1);
        EXPECT_EQ(ValorSQL("Select OrcamentoCorrente From Vendedores Where CodVen = 1").toInt(), g.CodOrc);
        // Concatenating with a null gives null in SQL, so a header column left unfilled also fails
        // this comparison.
        EXPECT_EQ(ValorSQL("Select TipoOrc || '/' || CodCli || '/' || TerminalOrc From Orcamentos Where CodOrc = ?", {g.CodOrc}).toString(),
                  "S/10/BALCAO-1");
        // 2 × unit at 10 %: the window's total is what the quote, the order and the receivable read.
        EXPECT_EQ(FormataFloat("#0.00", TotalServico(2, c.unit, 10)), c.total) << c.taxa;
        EXPECT_EQ(FormataFloat("#0.00", TotalLido(g.CodOrc, 1, c.taxa)), c.total) << c.taxa;
        // The price is stored with the rate taken out: 105 at -5 and 90 at 10 both become 100,00.
        // The query names no item, so it must run while the quote still has a single line.
        EXPECT_EQ(FormataFloat("#0.00", ValorSQL("Select PrecoInf From OrcamentosServicos Where CodOrc = ?", {g.CodOrc}).toDouble()),
                  "100,00")
            << c.taxa;

        // The next line of the quote takes the next item.
        const TGravacaoServico g2 = GravaLinhaServico(Cabecalho(g.CodOrc), Linha(1, c.unit, 0), c.taxa);
        EXPECT_FALSE(g2.OrcamentoCriado);
        EXPECT_EQ(g2.CodOrc, g.CodOrc);
        EXPECT_EQ(g2.Item, 2);
    }
}

TEST_F(ServicosPesquisaDb, AlteraSoALinhaQueExisteEOrcamentoAberto) {
    const TGravacaoServico g = GravaLinhaServico(Cabecalho(), Linha(), 0);
    TLinhaServico alt = Linha(3, 100, 5);
    // A non-zero Item makes the next write an update of that line instead of an insert.
    alt.Item = g.Item;
    alt.CodAplic2 = 2;
    GravaLinhaServico(Cabecalho(g.CodOrc), alt, 0);
    const auto lida = LeLinhaServico(g.CodOrc, g.Item, 0);
    ASSERT_TRUE(lida.has_value());
    EXPECT_DOUBLE_EQ(lida->Linha.Qtd, 3);
    EXPECT_DOUBLE_EQ(lida->Linha.Desconto, 5);
    EXPECT_EQ(lida->Linha.CodAplic2.value_or(0), 2);
    EXPECT_EQ(lida->DesServico, "ALINHAMENTO");

    struct Caso {
        QString preparo;
        int item;
        QString msg;
    };
    // The cases build on one another over the same quote, so their order matters: its line is
    // deleted first, then the quote is closed by an order, and last the quote itself is removed.
    const Caso casos[] = {
        {"Delete From OrcamentosServicos Where CodOrc = :o", g.Item, kMsgItemServicoExcluido},
        {"Update Orcamentos Set CodPed = 77 Where CodOrc = :o", 0, "Orçamento já foi fechado!"},
        {"Delete From Orcamentos Where CodOrc = :o", 0, "Orçamento excluído por outro terminal!"},
    };
    ExecutaSQL("Insert into Pedidos (CodPed) values (77)");
    for (const Caso& c : casos) {
        ExecutaSQL(c.preparo, {g.CodOrc});
        // Quantity 9 appears in no other line of this test, so it marks a write that should not
        // have happened.
        TLinhaServico l = Linha(9, 100, 0);
        l.Item = c.item;
        // Counted after the preparation, since the first case deletes a line itself; only the
        // refused write may not change the number.
        const int antes = ValorSQL("Select Count(*) From OrcamentosServicos").toInt();
        try {
            GravaLinhaServico(Cabecalho(g.CodOrc), l, 0);
            ADD_FAILURE() << "gravou: " << c.msg.toStdString();
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), c.msg);
        }
        EXPECT_EQ(ValorSQL("Select Count(*) From OrcamentosServicos").toInt(), antes);
        // The count alone would miss an existing line changed in place; looking for the marker
        // quantity catches that.
        EXPECT_EQ(ValorSQL("Select Count(*) From OrcamentosServicos Where Qtd = 9").toInt(), 0);
    }
}

TEST_F(ServicosPesquisaDb, FalhaDepoisDeCriarOOrcamentoNaoDeixaNada) {
    // An outsourced line whose description does not fit fails after the quote was inserted.
    TLinhaServico l;
    // Service -1 marks the outsourced line. Cost and supplier are filled in so that validation
    // lets it through and the failure comes from the database.
    l.CodServico = -1;
    l.Qtd = 1;
    l.ValorUnit = 50;
    l.Precus = 30;
    l.CodFor = 3;
    l.DescServ = QString(150, QLatin1Char('X'));
    EXPECT_THROW(GravaLinhaServico(Cabecalho(), l, 0), EBancoDados);
    EXPECT_EQ(ValorSQL("Select Count(*) From Orcamentos").toInt(), 0);
    EXPECT_EQ(ValorSQL("Select Count(*) From OrcamentosServicos").toInt(), 0);
    // The seller's pointer must be undone together with the quote, or it would lead to a quote
    // that does not exist.
    EXPECT_EQ(ValorSQL("Select OrcamentoCorrente From Vendedores Where CodVen = 1").toInt(), 0);

    // Without seller and customer no quote is created.
    TCabecalhoServico semCliente = Cabecalho();
    semCliente.CodCli = 0;
    EXPECT_THROW(GravaLinhaServico(semCliente, Linha(), 0), EOrvalis);
    EXPECT_EQ(ValorSQL("Select Count(*) From Orcamentos").toInt(), 0);

    // The same line with a description that fits: installer and service -1.
    l.DescServ = "RETIFICA DE CABECOTE";
    const TGravacaoServico g = GravaLinhaServico(Cabecalho(), l, 0);
    // The line never set an installer, yet -1 is stored for it. The cast makes the discount read
    // as 0 whatever decimals the column carries.
    EXPECT_EQ(ValorSQL("Select CodAplic || '/' || CodServico || '/' || CodFor || '/' || Cast(Desconto As Integer) From OrcamentosServicos "
                       "Where CodOrc = ?",
                       {g.CodOrc})
                  .toString(),
              "-1/-1/3/0");
}

TEST_F(ServicosPesquisaDb, ValidacaoDasLinhas) {
    struct Caso {
        std::function<void(TLinhaServico&)> muda;
        QString msg, campo;
    };
    // Each case spoils one field of a valid line, so the message and the field name can only come
    // from that rule. Installer -1 is refused here although outsourced lines are stored with it;
    // the last case changes nothing and must pass.
    const Caso casos[] = {
        {[](TLinhaServico& l) { l.Qtd = 0; }, "Informe a quantidade!", "Qtd"},
        {[](TLinhaServico& l) { l.Qtd = -2; }, "Informe a quantidade!", "Qtd"},
        {[](TLinhaServico& l) { l.ValorUnit = 0; }, "Informe um valor para o serviço!", "Valor"},
        {[](TLinhaServico& l) { l.VencData = QDate(); }, "Informe uma data para vencimento do serviço!", "VencData"},
        {[](TLinhaServico& l) { l.CodAplic.reset(); }, "Informe um aplicador para o serviço!", "CodAplic"},
        {[](TLinhaServico& l) { l.CodAplic = 99; }, "Informe um aplicador para o serviço!", "CodAplic"},
        {[](TLinhaServico& l) { l.CodAplic = -1; }, "Informe um aplicador para o serviço!", "CodAplic"},
        {[](TLinhaServico& l) { l.CodAplic3 = 99; }, "Aplicador inválido!", "CodAplic3"},
        {[](TLinhaServico& l) { l.Desconto = 101; }, "Desconto inválido!", "Desconto"},
        {[](TLinhaServico& l) { l.CodServico = 555; }, "Serviço excluído por outro usuário!", "CodServico"},
        {[](TLinhaServico&) {}, "", ""},
    };
    for (const Caso& c : casos) {
        TLinhaServico l = Linha();
        c.muda(l);
        const auto f = ValidaLinhaServico(l);
        // An empty message stands for a line that must be accepted.
        if (c.msg.isEmpty()) {
            EXPECT_FALSE(f.has_value());
            continue;
        }
        ASSERT_TRUE(f.has_value()) << c.msg.toStdString();
        EXPECT_EQ(f->Mensagem, c.msg);
        EXPECT_EQ(f->Campo, c.campo);
    }
    TLinhaServico t;
    t.CodServico = -1;
    t.Qtd = 1;
    t.ValorUnit = 10;
    t.Precus = 0;
    // Cost and supplier are both missing at this point, and the cost is reported first. The
    // default failure has no such message, so an unexpected acceptance shows up as a mismatch.
    EXPECT_EQ(ValidaLinhaTerceirizada(t).value_or(TFalhaServico{}).Mensagem, "Informe o preço de custo!");
    t.Precus = 5;
    EXPECT_EQ(ValidaLinhaTerceirizada(t).value_or(TFalhaServico{}).Mensagem, "Informe o fornecedor do serviço!");
    t.CodFor = 3;
    // No due date or installer was given: an outsourced line is accepted without them.
    EXPECT_FALSE(ValidaLinhaTerceirizada(t).has_value());
    // An empty name in the middle is left out along with its slash.
    EXPECT_EQ(NomesAplicadores("CARLOS", "", "DIEGO"), "CARLOS/DIEGO");
}
