#include "NFeTeste.h"

#include "foundation/Erros.h"

using namespace orv;
using namespace orv::exportacao;

namespace {

class ExportacaoNFeDb : public orvteste::NFeDb {};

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

}  // namespace
