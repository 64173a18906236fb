#include "NFeTeste.h"

#include "exchange/NFManual.h"
#include "foundation/Erros.h"
#include "sales/pedidos/Devolucoes.h"

using namespace orv;
using namespace orv::exportacao;

namespace {

class ExportacaoNFeDb : public orvteste::NFeDb {
public:
    // Every table the invoicing and the manual invoice write, rows whole, amounts to four decimals
    // (a value of more than two decimals shows).
    static QString Tabelas() {
        QStringList r;
        for (const char* sql : {
                 "Select List(NumNF || ':' || CodCli || ':' || Cast(TotalItens As Numeric(18,4)) || ':' || Cast(Desconto As Numeric(18,4)) "
                 "|| ':' || Cast(TotalNota As Numeric(18,4)), ' ') From (Select * From NFVenda Order By NumNF)",
                 "Select List(NumNF || ':' || Item || ':' || CodPro || ':' || Qtd || ':' || CodNat, ' ') From "
                 "(Select * From NFVendaItens Order By NumNF, Item)",
                 "Select List(NumNF || ':' || NParc || ':' || Cast(Valor As Numeric(18,4)), ' ') From "
                 "(Select * From NFVendaParcelas Order By NumNF, NParc)",
                 "Select List(CodPed || '=' || Coalesce(CodNF, '-') || '/' || CodCli, ' ') From (Select * From Pedidos Order By CodPed)",
                 "Select List(NumNF || ':' || CodCli, ' ') From (Select * From NFSaida Order By NumNF)",
                 "Select List(NumNF || ':' || NumItem || ':' || CodPed, ' ') From (Select * From ItemNFSaida Order By NumNF, NumItem)"})
            r << ValorSQL(sql).toString();
        return r.join(" | ");
    }
    // Customer 11 as a final consumer without registration in Sao Paulo, where ICMS is 18 % inside
    // and 7 % coming from Parana.
    static void Cliente11EmSaoPaulo() {
        ExecutaSQL("Update Or Insert Into Icms (UfDest, IcmsUfDest, IcmsInter) Values ('SP', 18, 7) Matching (UfDest)");
        ExecutaSQL("Update Clientes Set CodCidade = (Select Min(CodCidade) From Cidades Where UF = 'SP'), ConsumidorFinal = 'S', "
                   "IeCli = 'ISENTO' Where CodCli = 11");
    }
    // Two units of R-10 given back at another workstation.
    static void DevolveDuas(QSqlDatabase db) {
        vendas::TGravacaoDevolucao g;
        g.Pedido.CodPed = kPed;
        g.Pedido.CodCli = 10;
        g.Pedido.Produtos = {{1, "R-10", 3, 100, 0, "N"}};
        g.Item = {2, "DEFEITO"};
        g.Usuario = "BETO";
        vendas::GravaDevolucao(g, db);
    }
};

TEST_F(ExportacaoNFeDb, UmPedidoDaCargaAConfirmacao) {
    TExportacaoNFe e;
    ASSERT_TRUE(e.Abre(10, kPed, QString()));
    ASSERT_EQ(e.Linhas().size(), 2);
    EXPECT_DOUBLE_EQ(e.TotalNota(), 320);
    ASSERT_EQ(e.Parcelas.size(), 3);
    EXPECT_DOUBLE_EQ(e.Parcelas[0].Valor, 106.67);
    EXPECT_DOUBLE_EQ(e.Parcelas[2].Valor, 106.66);
    EXPECT_DOUBLE_EQ(e.Diferenca(), 0);
    // The table is empty: the last paper number is asked and confirmed before anything is written.
    dialogos.Respostas = {true};
    EXPECT_EQ(e.Confirma(Ultima("41")), 42);
    EXPECT_EQ(dialogos.Perguntas.last(), "Nº da próxima nota a ser emitida: 42.\rConfirma?");
    EXPECT_EQ(NotaGravada(42), "10:320.00:320.00:0.00:1 / 1:1:P:000:1 2:2:P:000:1 / 1:106.67 2:106.67 3:106.66");
    EXPECT_EQ(CodNF(kPed).toInt(), 42);
    EXPECT_EQ(dialogos.Textos().last(), "Nota 42 gerada com sucesso!");
    // Once invoiced the order never loads again.
    TExportacaoNFe outra;
    EXPECT_FALSE(outra.Abre(10, kPed, QString()));
    EXPECT_EQ(dialogos.Textos().last(), "Nota fiscal já emitida para o PV 500!");
    // The next invoice follows the table without a question.
    ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Hora, Cancelado, Desconto, ValFrete, "
               "ValDespAce, TotalPed) values (501, 1, 10, 1, 1, '2026-06-20', '10:00', 'N', 0, 15, 0, 1500)");
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PrecoInf, Desconto) values (501, 1, 1, 1500, 1500, 0)");
    TExportacaoNFe terceira;
    ASSERT_TRUE(terceira.Abre(10, 501, QString()));
    EXPECT_DOUBLE_EQ(terceira.TotalNota(), 1515);
    // No instalments: the whole total is a difference, asked about; the number follows the table.
    dialogos.Respostas = {true};
    EXPECT_EQ(terceira.Confirma(Ultima("x")), 43);
    EXPECT_EQ(dialogos.Perguntas.last(), "Existe diferença entre financeiro e o total da nota!, Confirma?");
    EXPECT_DOUBLE_EQ(ValorSQL("Select BaseIcms From NFVenda Where NumNF = 43").toDouble(), 1515);
}

TEST_F(ExportacaoNFeDb, GrupoComDescontoEServicos) {
    // The order's receivable grouped into "G1": one instalment of 320,00 with 32,00 off (10 %).
    ExecutaSQL("Update CtItRec Set DocGrupo = 'G1' Where Documento = '500'");
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat, CodFinal) values (10, 'G1', '2026-06-20', 288, 1)");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, Desconto, DataVenc, Inativa, DocGrupo) "
               "values (10, 'G1', 1, 'G1/A', 320, 32, ?, 'N', 'GRUPO')",
               {QDate::currentDate().addDays(10)});
    // Services go on the invoice only for a firm with a municipal registration.
    ExecutaSQL("Update Config Set ImEmp = '12345'");
    cdsConfig().Carrega();
    ExecutaSQL("Insert into Servicos (CodServico, Valor) values (7, 1000)");
    ExecutaSQL("Insert into PedidosServicos (CodPed, Item, CodServico, Valor, PrecoInf, Qtd, Desconto, Cancelado) "
               "values (500, 1, 7, 1000, 1000, 1, 0, 'N')");
    TExportacaoNFe e;
    ASSERT_TRUE(e.Abre(10, 0, "G1"));
    ASSERT_EQ(e.Linhas().size(), 3);
    ASSERT_EQ(e.Pedidos().size(), 1);
    ASSERT_EQ(e.Parcelas.size(), 1);
    dialogos.Respostas = {true};
    const int n = e.Confirma(Ultima("0"));
    ASSERT_EQ(n, 1);
    // 10 % of every line: 30 + 2 + 100; the service counts in the total but not in the items.
    EXPECT_EQ(NotaGravada(1), "10:320.00:1188.00:132.00:1 / 1:1:P:000:1 2:2:P:000:1 3:7:S:000:3 / 1:1188.00");
    EXPECT_DOUBLE_EQ(ValorSQL("Select Iss From NFVendaItens Where NumNF = 1 And ProdOuServ = 'S'").toDouble(), 5);
    EXPECT_EQ(CodNF(kPed).toInt(), 1);
}

TEST_F(ExportacaoNFeDb, FalhaEmQualquerPassoNaoDeixaNotaNemMarca) {
    for (const char* passo : {"NFVENDA", "NFVENDAITENS", "NFVENDAPARCELAS", "PEDIDOS"}) {
        SCOPED_TRACE(passo);
        TExportacaoNFe e;
        ASSERT_TRUE(e.Abre(10, kPed, QString()));
        dialogos.Respostas = {true};
        const QString alvo = passo;
        EXPECT_EQ(e.Confirma(Ultima(), [&](const QString& p) { if (p == alvo) throw EOrvalis("queda da rede"); }), 0);
        EXPECT_EQ(Notas(), 0);
        EXPECT_EQ(ValorSQL("Select Count(*) From NFVendaItens").toInt() + ValorSQL("Select Count(*) From NFVendaParcelas").toInt(), 0);
        EXPECT_TRUE(CodNF(kPed).isNull());
        EXPECT_EQ(dialogos.Textos().last(), "queda da rede");
    }
}

TEST_F(ExportacaoNFeDb, DuasEstacoesFaturandoOMesmoPedido) {
    ExecutaSQL("Insert into NFVenda (NumNF, CodCli) values (100, 10)");
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    TExportacaoNFe a, b(outra);
    ASSERT_TRUE(a.Abre(10, kPed, QString()));
    ASSERT_TRUE(b.Abre(10, kPed, QString()));
    EXPECT_EQ(a.Confirma(Ultima()), 101);
    EXPECT_EQ(b.Confirma(Ultima()), 0);
    EXPECT_EQ(dialogos.Textos().last(), "Nota fiscal já emitida para o PV 500!");
    EXPECT_EQ(Notas(), 2);
    EXPECT_EQ(CodNF(kPed).toInt(), 101);
}

TEST_F(ExportacaoNFeDb, NumeroTomadoPorOutraEstacaoUsaOProximo) {
    ExecutaSQL("Insert into NFVenda (NumNF, CodCli) values (100, 10)");
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    TExportacaoNFe a;
    ASSERT_TRUE(a.Abre(10, kPed, QString()));
    // Another workstation writes invoice 101 between this one's reading of the number and its insert.
    bool feita = false;
    EXPECT_EQ(a.Confirma(Ultima(),
                         [&](const QString& p) {
                             if (p == "NUMERO" && !feita) {
                                 feita = true;
                                 ExecutaSQL("Insert into NFVenda (NumNF, CodCli) values (101, 11)", {}, outra);
                             }
                         }),
              102);
    EXPECT_EQ(CodNF(kPed).toInt(), 102);
    EXPECT_EQ(ValorSQL("Select CodCli From NFVenda Where NumNF = 101").toInt(), 11);
}

struct CasoRuim {
    const char* nome;
    std::function<void()> antesDeAbrir;
    std::function<void(TExportacaoNFe&)> antesDeConfirmar;
    const char* ultima;
    const char* mensagem;
    bool abre;
};
const CasoRuim kCasosRuins[] = {
        {"cliente incompleto", [] { ExecutaSQL("Update Clientes Set Tel1Cli = Null Where CodCli = 10"); }, {}, "41",
         "Cadastro do cliente incompleto!", false},
        {"CNPJ sem inscricao", [] { ExecutaSQL("Update Clientes Set CpfCli = Null, CnpjCli = '11222333000181' Where CodCli = 10"); }, {},
         "41", "Cadastro do cliente incompleto!", false},
        {"cliente incompleto depois da carga", {}, [](TExportacaoNFe&) { ExecutaSQL("Update Clientes Set BairroCli = '' Where CodCli = 10"); },
         "41", "Cadastro do cliente incompleto!", true},
        {"produto sem NCM", [] { ExecutaSQL("Update Produtos Set CodFiscal = Null Where CodPro = 2"); }, {}, "41",
         "Cadastro de produtos incompleto! \rVerifique Origem, Tributação e Classificação fiscal dos produtos abaixo!\r\r2", false},
        {"NCM retirado depois da carga", {}, [](TExportacaoNFe&) { ExecutaSQL("Update Produtos Set CodFiscal = Null Where CodPro = 1"); },
         "41", "Cadastro de produtos incompleto!", true},
        {"sem estoque fiscal", [] { ExecutaSQL("Update Config Set HabEstoqueF = 'S'"); cdsConfig().Carrega(); }, {}, "41",
         "Produto R-10 não possui estoque suficiente!", false},
        {"pedido cancelado", [] { ExecutaSQL("Update Pedidos Set Cancelado = 'S' Where CodPed = 500"); }, {}, "41", "cancelado", false},
        {"cancelado depois da carga", {}, [](TExportacaoNFe&) { ExecutaSQL("Update Pedidos Set Cancelado = 'S' Where CodPed = 500"); }, "41",
         "PV 500 foi cancelado!", true},
        {"enviado ao PDV depois da carga", {}, [](TExportacaoNFe&) { ExecutaSQL("Update Pedidos Set CodPedEcf = 9 Where CodPed = 500"); },
         "41", "PV 500 foi exportado para ECF", true},
        {"parcelas fora de ordem", {}, [](TExportacaoNFe& e) { e.Parcelas[2].Vencimento = e.Parcelas[1].Vencimento.addDays(-5); }, "41",
         "Parcela do financeiro deve ter data maior que data da parcela anterior!", true},
        {"ultima nota nao numerica", {}, {}, "4x1", "Valor inválido!", true},
        {"frete sem responsavel", {}, [](TExportacaoNFe& e) { e.Cabecalho.VlrFrete = 10; e.Cabecalho.FretePorConta = kSemFrete; }, "41",
         "Informe o responsável pelo frete!", true},
};

// Each case on a fresh copy of the shop.
class EntradaRuimNFeDb : public orvteste::NFeDb, public ::testing::WithParamInterface<int> {};

TEST_P(EntradaRuimNFeDb, RecusadaSemNotaNemMarca) {
    {
        const CasoRuim& k = kCasosRuins[GetParam()];
        SCOPED_TRACE(k.nome);
        if (k.antesDeAbrir) k.antesDeAbrir();
        dialogos.Mensagens.clear();
        dialogos.Respostas = {true, true, true};
        TExportacaoNFe e;
        const bool abriu = e.Abre(10, kPed, QString());
        EXPECT_EQ(abriu, k.abre);
        if (abriu) {
            if (k.antesDeConfirmar) k.antesDeConfirmar(e);
            EXPECT_EQ(e.Confirma(Ultima(k.ultima)), 0);
        }
        ASSERT_FALSE(dialogos.Mensagens.empty());
        EXPECT_TRUE(dialogos.Textos().last().contains(k.mensagem)) << dialogos.Textos().last().toStdString();
        EXPECT_EQ(Notas(), 0);
        EXPECT_TRUE(CodNF(kPed).isNull());
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, EntradaRuimNFeDb, ::testing::Range(0, static_cast<int>(std::size(kCasosRuins))));

TEST_F(ExportacaoNFeDb, PedidoDeOutroClienteOuJaNoCupom) {
    TExportacaoNFe e;
    EXPECT_FALSE(e.Abre(11, kPed, QString()));
    EXPECT_EQ(dialogos.Textos().last(), "PV 500 não pertence ao cliente da nota!");
    // Sent to the fiscal printer: asked; "Não" leaves an invoice without lines that cannot be confirmed.
    ExecutaSQL("Update Pedidos Set CodPedEcf = 7 Where CodPed = 500");
    TExportacaoNFe f;
    dialogos.Respostas = {false};
    ASSERT_TRUE(f.Abre(10, kPed, QString()));
    EXPECT_EQ(dialogos.Perguntas.last(), "Pedido 500 já gerou cupom fiscal! Confirma geração de nota?");
    EXPECT_FALSE(f.PodeConfirmar());
    EXPECT_EQ(f.Confirma(Ultima()), 0);
    // "Sim" invoices it, and the mark keeps the point-of-sale number it saw.
    TExportacaoNFe g;
    dialogos.Respostas = {true, true};
    ASSERT_TRUE(g.Abre(10, kPed, QString()));
    EXPECT_EQ(g.Confirma(Ultima()), 42);
    EXPECT_EQ(CodNF(kPed).toInt(), 42);
}

TEST_F(ExportacaoNFeDb, AcrescimosEParcelasEPadroes) {
    ExecutaSQL("Update Pedidos Set ValFrete = 10, ValDespAce = 5 Where CodPed = 500");
    TExportacaoNFe e;
    ASSERT_TRUE(e.Abre(10, kPed, QString()));
    EXPECT_DOUBLE_EQ(e.TotalNota(), 335);
    e.DefineIncluirAcrescimos(false);
    EXPECT_DOUBLE_EQ(e.Cabecalho.OutrasDesp, 0);
    EXPECT_DOUBLE_EQ(e.Cabecalho.VlrFrete, 10);
    EXPECT_DOUBLE_EQ(e.TotalNota(), 330);
    e.DefineIncluirAcrescimos(true);
    EXPECT_DOUBLE_EQ(e.Cabecalho.OutrasDesp, 5);
    EXPECT_DOUBLE_EQ(e.Cabecalho.VlrFrete, 10);
    ASSERT_EQ(e.Parcelas.size(), 3);
    const QDate ultima = e.Parcelas[2].Vencimento;
    e.IncluiParcela();
    ASSERT_EQ(e.Parcelas.size(), 4);
    EXPECT_EQ(e.Parcelas[3].Vencimento, ultima.addDays(30));
    EXPECT_EQ(e.Parcelas[3].NParc, 4);
    EXPECT_DOUBLE_EQ(e.Parcelas[3].Valor, 83.75);
    e.ExcluiUltimaParcela();
    EXPECT_DOUBLE_EQ(e.Parcelas[2].Valor, 111.66);
    // Defaults: replaced as a whole; the complementary text and the print choice come back.
    e.Cabecalho.ObsFiscal = "DOCUMENTO EMITIDO POR ME";
    e.Cabecalho.CampoImp = 2;
    e.GravaPadrao();
    TExportacaoNFe f;
    ExecutaSQL("Update Pedidos Set CodNF = Null Where CodPed = 500");
    ASSERT_TRUE(f.Abre(10, kPed, QString()));
    EXPECT_EQ(f.Cabecalho.ObsFiscal, "DOCUMENTO EMITIDO POR ME");
    EXPECT_EQ(f.Cabecalho.CampoImp, 2);
    EXPECT_EQ(f.Cabecalho.FretePorConta, kFreteDestinatario);
}

// The invoice made out to another customer than the sale's, in another state and a final
// consumer: every line's CFOP, ICMS and destination-state share are his; the orders and their
// receivable stay the sale's.
TEST_F(ExportacaoNFeDb, OutroClienteNaJanelaTemImpostosCalculadosParaEle) {
    Cliente11EmSaoPaulo();
    TExportacaoNFe e;
    ASSERT_TRUE(e.Abre(10, kPed, QString()));
    EXPECT_EQ(e.Linhas().value(0).CodFiscal, 5102);
    // A customer that does not exist, or whose registry is incomplete, is refused: the invoice keeps its own.
    ExecutaSQL("Update Clientes Set Tel1Cli = Null Where CodCli = 12");
    for (int codCli : {999, 12}) {
        EXPECT_FALSE(e.TrocaCliente(codCli));
        EXPECT_EQ(e.Cabecalho.CodCli, 10);
    }
    ASSERT_TRUE(e.TrocaCliente(11));
    EXPECT_EQ(e.Cabecalho.CodCli, 11);
    ASSERT_EQ(e.Linhas().size(), 2);
    for (const TLinhaNFe& l : e.Linhas()) {
        EXPECT_EQ(l.CodFiscal, 6102);
        EXPECT_DOUBLE_EQ(l.PerIcms, 7);
        EXPECT_DOUBLE_EQ(l.PICMSInterPart, 40);
    }
    EXPECT_EQ(e.Parcelas.size(), 3);
    dialogos.Respostas = {true};
    ASSERT_EQ(e.Confirma(Ultima("41")), 42);
    // 300,00 and 20,00 at 18 % against 7 %: 33,00 and 2,20 of difference, 40 % to the destination.
    EXPECT_EQ(ValorSQL("Select List(Item || ':' || CodNat || ':' || Cast(PerIcms As Integer) || ':' || Cast(VlrIcms As Numeric(18,4)) || "
                       "':' || Cast(VIcmsUfDest As Numeric(18,4)) || ':' || Cast(VIcmsUfRemet As Numeric(18,4)), ' ') "
                       "From (Select * From NFVendaItens Where NumNF = 42 Order By Item)")
                  .toString(),
              "1:2:7:21.0000:13.2000:19.8000 2:2:7:1.4000:0.8800:1.3200");
    EXPECT_EQ(ValorSQL("Select CodCli || ':' || Cast(VIcmsUfDest As Numeric(18,4)) || ':' || Cast(VIcmsUfRemet As Numeric(18,4)) "
                       "From NFVenda Where NumNF = 42")
                  .toString(),
              "11:14.0800:21.1200");
    EXPECT_EQ(CodNF(kPed).toInt(), 42);
    EXPECT_EQ(ValorSQL("Select CodCli From Pedidos Where CodPed = 500").toInt(), 10);
}

// Stale invoices: between the load and "Confirmar" another workstation changes the invoice's
// customer, the order's customer or lines, or puts the sale on paper. Nothing is written; the
// invoice is worked out again from the stored rows where it still can be, and then it goes.
struct CasoVelho {
    const char* nome;
    std::function<void(QSqlDatabase)> outra;
    const char* mensagem;
    const char* depois;   // the lines "item:product:quantity:operation" once confirmed again; "": it cannot be
};
const CasoVelho kCasosVelhos[] = {
    {"cliente da nota deixa de ser consumidor final",
     [](QSqlDatabase o) { ExecutaSQL("Update Clientes Set ConsumidorFinal = 'N', IeCli = '1234567890' Where CodCli = 11", {}, o); },
     "O cadastro do cliente da nota foi alterado por outro usuário!", "1:1:3:2 2:2:1:2"},
    {"devolucao depois da carga", [](QSqlDatabase o) { ExportacaoNFeDb::DevolveDuas(o); }, "PV 500 foi alterado por outro usuário!",
     "1:1:1:2 2:2:1:2"},
    {"pedido passa a outro cliente", [](QSqlDatabase o) { ExecutaSQL("Update Pedidos Set CodCli = 12 Where CodPed = 500", {}, o); },
     "PV 500 foi alterado por outro usuário!", ""},
    {"nota manual emitida em outra estacao",
     [](QSqlDatabase o) {
         TExportacaoNFManual m(o);
         ASSERT_TRUE(m.DefineCliente(10));
         ASSERT_TRUE(m.CarregaItensDocumento("500"));
         ASSERT_EQ(m.Confirma().size(), 1);
     },
     "Nota fiscal manual 000124 já emitida para o PV 500!", ""},
};

class NotaVelhaNFeDb : public ExportacaoNFeDb, public ::testing::WithParamInterface<int> {};

TEST_P(NotaVelhaNFeDb, NadaGravadoSobreLinhasVelhas) {
    const CasoVelho& k = kCasosVelhos[GetParam()];
    SCOPED_TRACE(k.nome);
    Cliente11EmSaoPaulo();
    ExecutaSQL("Update Config Set UltimaNF = 123, LayoutNF = '1100'");
    cdsConfig().Carrega();
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    TExportacaoNFe e;
    ASSERT_TRUE(e.Abre(10, kPed, QString()));
    ASSERT_TRUE(e.TrocaCliente(11));
    ASSERT_EQ(e.Linhas().value(0).PICMSInterPart, 40);
    k.outra(outra);
    const QString antes = Tabelas();
    dialogos.Mensagens.clear();
    dialogos.Respostas = {true, true};
    EXPECT_EQ(e.Confirma(Ultima("41")), 0);
    EXPECT_TRUE(dialogos.Textos().join("|").contains(k.mensagem)) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Tabelas(), antes);
    dialogos.Respostas = {true, true};
    if (!*k.depois) {
        EXPECT_EQ(e.Confirma(Ultima("41")), 0);
        EXPECT_EQ(Tabelas(), antes);
        return;
    }
    ASSERT_EQ(e.Confirma(Ultima("41")), 42) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select List(Item || ':' || CodPro || ':' || Cast(Qtd As Integer) || ':' || CodNat, ' ') From "
                       "(Select * From NFVendaItens Where NumNF = 42 Order By Item)")
                  .toString(),
              k.depois);
    EXPECT_EQ(CodNF(kPed).toInt(), 42);
    EXPECT_EQ(ValorSQL("Select CodCli From NFVenda Where NumNF = 42").toInt(), 11);
}

INSTANTIATE_TEST_SUITE_P(Casos, NotaVelhaNFeDb, ::testing::Range(0, static_cast<int>(std::size(kCasosVelhos))));

// One fiscal document per sale, whichever comes first: on paper, then as NF-e, and the reverse;
// each refusal names the document that holds the sale.
TEST_F(ExportacaoNFeDb, UmDocumentoFiscalPorVenda) {
    ExecutaSQL("Update Config Set UltimaNF = 123, LayoutNF = '1100'");
    cdsConfig().Carrega();
    TExportacaoNFManual m;
    ASSERT_TRUE(m.DefineCliente(10));
    ASSERT_TRUE(m.CarregaItensDocumento("500"));
    ASSERT_EQ(m.Confirma(), QVector<int>{124});
    const QString comPapel = Tabelas();
    TExportacaoNFe e;
    EXPECT_FALSE(e.Abre(10, kPed, QString()));
    EXPECT_EQ(dialogos.Textos().last(), "Nota fiscal manual 000124 já emitida para o PV 500! Um pedido tem um só documento fiscal.");
    EXPECT_EQ(Tabelas(), comPapel);

    // The other way round: the NF-e first, then paper refused.
    ExecutaSQL("Delete From NFSaida");
    TExportacaoNFe f;
    ASSERT_TRUE(f.Abre(10, kPed, QString()));
    dialogos.Respostas = {true};
    ASSERT_EQ(f.Confirma(Ultima("41")), 42);
    const QString comNFe = Tabelas();
    TExportacaoNFManual n;
    ASSERT_TRUE(n.DefineCliente(10));
    EXPECT_FALSE(n.CarregaItensDocumento("500"));
    EXPECT_EQ(dialogos.Textos().last(), "Nota fiscal eletrônica 42 já emitida para o PV 500! Um pedido tem um só documento fiscal.");
    EXPECT_TRUE(n.Confirma().isEmpty());
    EXPECT_EQ(Tabelas(), comNFe);
}

// Amounts of shop size with a general discount of 3,5 %: what is stored is money of two decimals,
// the cent the lines' discounts lack on the first one, the instalments adding up to the total with
// the rest on the last; the unit prices keep theirs.
TEST_F(ExportacaoNFeDb, DinheiroGravadoEmCentavos) {
    for (int p : {3, 4})
        ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, CodFiscal, Origem, Tributacao, Icms) values (?, ?, '87083090', 0, 0, 18)",
                   {p, QString("P-%1").arg(p)});
    ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Hora, Cancelado, Desconto, ValFrete, "
               "ValDespAce, TotalPed) values (700, 1, 10, 1, 2, '2026-06-20', '10:00', 'N', 3.5, 0, 0, 10401.43)");
    const struct {
        int codPro;
        double qtd, preco, desconto;
    } linhas[] = {{1, 3, 1234.56, 0}, {2, 2, 1999.99, 5}, {3, 1, 1000.05, 0}, {4, 7, 333.33, 2.5}};
    for (const auto& l : linhas)
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PrecoInf, Desconto) values (700, ?, ?, ?, ?, ?)",
                   {l.codPro, l.qtd, l.preco, l.preco, l.desconto});
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat, CodFinal, CodPed) values (10, '700', '2026-06-20', 10401.43, 1, 700)");
    for (int i = 1; i <= 3; ++i)
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc, Inativa) values (10, '700', ?, 3467.14, ?, 'N')",
                   {i, QDate::currentDate().addDays(30 * i)});
    TExportacaoNFe e;
    ASSERT_TRUE(e.Abre(10, 700, QString()));
    dialogos.Respostas = {true};
    ASSERT_EQ(e.Confirma(Ultima("0")), 1);
    EXPECT_EQ(ValorSQL("Select Cast(TotalItens As Numeric(18,4)) || ' ' || Cast(Desconto As Numeric(18,4)) || ' ' || "
                       "Cast(TotalNota As Numeric(18,4)) || ' ' || Cast(BaseIcms As Numeric(18,4)) || ' ' || Cast(VlrIcms As Numeric(18,4)) "
                       "From NFVenda Where NumNF = 1")
                  .toString(),
              "11037.0200 635.5900 10401.4300 10401.4300 1872.2600");
    EXPECT_EQ(ValorSQL("Select List(CodPro || ':' || Cast(PreVenda As Numeric(18,4)) || ':' || Cast(TotalItem As Numeric(18,4)) || ':' || "
                       "Cast(Desconto As Numeric(18,4)) || ':' || Cast(VlrIcms As Numeric(18,4)), ' ') From "
                       "(Select * From NFVendaItens Where NumNF = 1 Order By Item)")
                  .toString(),
              "1:1234.5600:3703.6800:129.6400:643.3300 2:1999.9900:3999.9800:333.0000:660.0600 3:1000.0500:1000.0500:35.0000:173.7100 "
              "4:333.3300:2333.3100:137.9500:395.1600");
    EXPECT_EQ(ValorSQL("Select List(NParc || ':' || Cast(Valor As Numeric(18,4)), ' ') From "
                       "(Select * From NFVendaParcelas Where NumNF = 1 Order By NParc)")
                  .toString(),
              "1:3467.1400 2:3467.1400 3:3467.1500");
}

}  // namespace
