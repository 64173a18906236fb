/*
 * Checks how sale orders are split into manually printed invoices and written to the database. The
 * first two tests feed hand-made lines to DivideNotas and need no database. The others run on a
 * fixture holding an order of 17 items and follow one path: DefineCliente, then
 * CarregaItensDocumento, then Confirma, which returns the invoice numbers it used. Config.UltimaNF
 * is the state the numbering depends on, and the texts and questions collected in dialogos tell
 * why a call was refused.
 */
#include "NFeTeste.h"

#include "exchange/NFManual.h"
#include "foundation/Erros.h"

using namespace orv;
using namespace orv::exportacao;

namespace {

QVector<TLinhaNFManual> Linhas(int n, double total = 10, double desconto = 0) {
    QVector<TLinhaNFManual> v(n);
    for (TLinhaNFManual& l : v) {
        l.Total = total;
        l.DescontoGeral = desconto;
    }
    return v;
}

// The layout sets how many lines fit on an invoice, in either letter case, and an empty or unknown
// one gives 16. Numbers run on from the first: 33 lines at 32 per invoice make two invoices, 124
// and 124 + 2 - 1 = 125.
TEST(NFManual, DivisaoPorModeloDoFormulario) {
    struct Caso {
        const char* layout;
        int linhas;
        QVector<int> porNota;
    } casos[] = {{"1100", 33, {32, 1}}, {"1100", 40, {32, 8}}, {"MODELO1", 31, {30, 1}}, {"modelo2", 22, {22}},
                 {"MODELO3", 23, {22, 1}},  {"", 40, {16, 16, 8}}, {"OUTRO", 16, {16}}};
    for (const Caso& k : casos) {
        const QVector<TNotaManual> n = DivideNotas(Linhas(k.linhas), LinhasPorNota(k.layout), 124);
        QVector<int> tam;
        for (const TNotaManual& x : n) tam << x.Linhas.size();
        EXPECT_EQ(tam, k.porNota) << k.layout << " " << k.linhas;
        EXPECT_EQ(n.first().Numero, 124);
        EXPECT_EQ(n.last().Numero, 124 + n.size() - 1);
    }
}

TEST(NFManual, DescontoRepartidoPelasNotas) {
    // 10,00 of general discount over invoices of 60,00 and 40,00 (net).
    QVector<TLinhaNFManual> l = Linhas(5, 22);
    // Each line is worth 22 - 2 = 20 net, so three lines make 60 and two make 40. The discount of
    // 10 is shared by those nets: 10 x 60 / 100 = 6 and 10 x 40 / 100 = 4.
    for (int i = 0; i < 5; ++i) l[i].DescontoGeral = 2;
    QVector<TNotaManual> n = DivideNotas(l, 3, 1);
    ASSERT_EQ(n.size(), 2);
    EXPECT_DOUBLE_EQ(n[0].Total, 60);
    EXPECT_DOUBLE_EQ(n[0].Desconto, 6);
    EXPECT_DOUBLE_EQ(n[1].Desconto, 4);
    // Three equal invoices share 10,00: the last takes the cent the rounding left.
    n = DivideNotas(Linhas(3, 1000, 10.0 / 3.0), 1, 1);
    // Rounding each share alone would add up to 9,99; the last invoice gets 10,00 - 6,66 = 3,34 so
    // that the sum stays exact.
    EXPECT_DOUBLE_EQ(n[0].Desconto, 3.33);
    EXPECT_DOUBLE_EQ(n[1].Desconto, 3.33);
    EXPECT_DOUBLE_EQ(n[2].Desconto, 3.34);
    // Nothing to share by: no division by zero.
    n = DivideNotas(Linhas(2, 0), 1, 1);
    EXPECT_DOUBLE_EQ(n[0].Desconto, 0);
    // Marked lines only; none marked exports all.
    l = Linhas(4);
    l[1].Marcada = l[3].Marcada = false;
    EXPECT_EQ(LinhasExportadas(l), (QVector<int>{0, 2}));
    for (auto& x : l) x.Marcada = false;
    EXPECT_EQ(LinhasExportadas(l), (QVector<int>{0, 1, 2, 3}));
}

class NFManualDb : public orvteste::NFeDb {
protected:
    // A skip raised in the base SetUp only returns from that function, so this one has to test
    // IsSkipped itself before it sends any SQL.
    void SetUp() override {
        NFeDb::SetUp();
        if (IsSkipped()) return;
        // Order 600 of 17 products at 1.000,00 with 10 % on the order.
        ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Hora, Cancelado, Desconto, ValFrete, "
                   "ValDespAce, TotalPed) values (600, 1, 10, 1, 1, '2026-06-20', '10:00', 'N', 10, 0, 0, 15300)");
        // Seventeen items are one more than the 16 lines allowed by the unknown layout 'X' set
        // below, so the order needs a second invoice with a single line.
        for (int p = 100; p < 117; ++p) {
            ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, PreVenda, Estoque, PermiteNeg, Icms, Ipi) values (?, ?, 1000, 5, 'S', 18, 5)",
                       {p, QString("P-%1").arg(p)});
            ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PrecoInf, Desconto) values (600, ?, 1, 1000, 1000, 0)", {p});
        }
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat, CodFinal, CodPed) values (10, '600', '2026-06-20', 15300, 1, 600)");
        ExecutaSQL("Update Config Set UltimaNF = 123, LayoutNF = 'X'");
        UsuarioAtual = "ANA";
    }
};

TEST_F(NFManualDb, DuasNotasNumeradasDepoisDaUltima) {
    TExportacaoNFManual m;
    ASSERT_TRUE(m.DefineCliente(10));
    ASSERT_TRUE(m.CarregaItensDocumento("600"));
    ASSERT_EQ(m.Linhas.size(), 17);
    EXPECT_DOUBLE_EQ(m.TotalMarcado(), 15300);
    // The same document twice adds nothing.
    EXPECT_FALSE(m.CarregaItensDocumento("600"));
    EXPECT_EQ(dialogos.Textos().last(), "Pedido já inserido na lista de exportação!");
    EXPECT_EQ(m.Confirma(), (QVector<int>{124, 125}));
    EXPECT_EQ(dialogos.Textos().last(), "Notas geradas : 000124 - 000125");
    EXPECT_EQ(ValorSQL("Select UltimaNF From Config").toInt(), 125);
    EXPECT_EQ(ValorSQL("Select Count(*) From ItemNFSaida Where NumNF = 124 And CodPed = 600").toInt(), 16);
    // The order's 10 % follows the lines to their invoice: 16 x 1.000,00 less 1.600,00 is
    // 14.400,00 here, and the one line on invoice 125 carries the other 100,00.
    EXPECT_DOUBLE_EQ(ValorSQL("Select TotalNota From NFSaida Where NumNF = 124").toDouble(), 14400);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Desconto From NFSaida Where NumNF = 124").toDouble(), 1600);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Desconto From NFSaida Where NumNF = 125").toDouble(), 100);
    EXPECT_TRUE(ValorSQL("Select Relato From Auditoria Where Modulo = 'EXPORTACAO DE PV'").toString().contains("Numero da nota : 000125"));
    EXPECT_TRUE(m.Linhas.isEmpty());
    // Put on paper once: asked before it goes on paper again.
    TExportacaoNFManual n;
    n.DefineCliente(10);
    // This is a new object, so the earlier export is known from what was recorded in the database
    // and not from the list that m held.
    EXPECT_FALSE(n.CarregaItensDocumento("600"));
    EXPECT_EQ(dialogos.Perguntas.last(), "PV 600 já foi exportado para nota fiscal manual! Deseja exportar novamente?");
}

// Each case loads the order while all is well and then changes the data or breaks the writing.
// Confirma must therefore check again what the load accepted, and undo whatever it had begun to
// write.
TEST_F(NFManualDb, RecusasEFalhasNaoGravamNada) {
    struct Caso {
        const char* nome;
        // Left empty by the two failure cases, which is why it is tested before the call: calling
        // an empty std::function throws.
        std::function<void()> antes;
        QString falhaEm;
        const char* mensagem;
    } casos[] = {
        {"ultima nota vazia", [] { ExecutaSQL("Update Config Set UltimaNF = Null"); }, "", "Verifique a numeração da última nota fiscal emitida!"},
        {"proximo numero ja usado", [] { ExecutaSQL("Insert into NFSaida (NumNF, CodCli) values (124, 10)"); }, "",
         "A nota número 000124 já foi gerada!"},
        // The refusal names the document that holds the sale.
        {"faturado em NF-e em outra estacao", [] { ExecutaSQL("Update Pedidos Set CodNF = 5 Where CodPed = 600"); }, "",
         "Nota fiscal eletrônica 5 já emitida para o PV 600!"},
        {"cancelado em outra estacao", [] { ExecutaSQL("Update Pedidos Set Cancelado = 'S' Where CodPed = 600"); }, "",
         "PV 600 foi cancelado em outra estação!"},
        {"falha na segunda nota", {}, "NFSAIDA", "Ocorreu um erro ao tentar gerar as Notas Fiscais:\r\nqueda"},
        {"falha na auditoria", {}, "AUDITORIA", "queda"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // The cases share one database, so the invoice, the null UltimaNF, the CodNF and the
        // cancellation left by earlier ones are cleared first. Otherwise a case could be refused
        // for the reason of the one before it.
        ExecutaSQL("Delete From NFSaida");
        ExecutaSQL("Update Config Set UltimaNF = 123");
        ExecutaSQL("Update Pedidos Set CodNF = Null, Cancelado = 'N' Where CodPed = 600");
        TExportacaoNFManual m;
        m.DefineCliente(10);
        ASSERT_TRUE(m.CarregaItensDocumento("600"));
        if (k.antes) k.antes();
        // Counted after the case's own change, so that the invoice 124 inserted by one of them
        // belongs to the expected number.
        const int antes = ValorSQL("Select Count(*) From NFSaida").toInt();
        int vez = 0;
        const QString alvo = k.falhaEm;
        // Confirma calls this with the name of a table as it works. For NFSAIDA the first call
        // passes and the second throws, so an unchanged row count shows that the first invoice was
        // undone too; for AUDITORIA the first call throws.
        EXPECT_TRUE(m.Confirma([&](const QString& p) { if (p == alvo && ++vez == (alvo == "NFSAIDA" ? 2 : 1)) throw EOrvalis("queda"); }).isEmpty());
        EXPECT_TRUE(dialogos.Textos().last().contains(k.mensagem)) << dialogos.Textos().last().toStdString();
        EXPECT_EQ(ValorSQL("Select Count(*) From NFSaida").toInt(), antes);
        EXPECT_EQ(ValorSQL("Select Count(*) From ItemNFSaida").toInt(), 0);
        const QVariant ultima = ValorSQL("Select UltimaNF From Config");
        // UltimaNF is still null in the case that emptied it, and toInt would turn that into 0.
        if (!ultima.isNull()) {
            EXPECT_EQ(ultima.toInt(), 123);
        }
    }
}

TEST_F(NFManualDb, DuasEstacoesNuncaTomamOsMesmosNumeros) {
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    // The two lines of order 500 at 2 units each give the sum of 4 checked at the end; a quantity
    // written as 1 would show up as 2.
    ExecutaSQL("Update PedidosItens Set Qtd = 2 Where CodPed = 500");
    TExportacaoNFManual a, b(outra);
    a.DefineCliente(10);
    b.DefineCliente(10);
    ASSERT_TRUE(a.CarregaItensDocumento("600"));
    ASSERT_TRUE(b.CarregaItensDocumento("500"));
    // The other workstation confirms between this one's load and its confirmation.
    EXPECT_EQ(b.Confirma(), (QVector<int>{124}));
    // Numbers are taken at confirmation and not at loading: a loaded first, yet it continues after
    // the 124 that b took.
    EXPECT_EQ(a.Confirma(), (QVector<int>{125, 126}));
    EXPECT_EQ(ValorSQL("Select UltimaNF From Config").toInt(), 126);
    // Quantities of the lines are kept.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Sum(Qtd) From ItemNFSaida Where NumNF = 124").toDouble(), 4);
}

TEST_F(NFManualDb, DocumentosQueNaoSaoPedido) {
    TExportacaoNFManual m;
    m.DefineCliente(10);
    EXPECT_FALSE(m.CarregaItensDocumento("CRED00000001"));
    EXPECT_EQ(dialogos.Textos().last(),
              "Não foi possível carregar os itens do documento CRED00000001\rO Documento CRED00000001 para o cliente OFICINA DO ZE\r"
              "não corresponde a um pedido de venda!");
    // A group whose members are an order and a credit: the credit is listed as not exported.
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat, CodFinal) values (10, 'CRED00000001', '2026-06-20', -10, 1)");
    // DocGrupo is what ties the order and the credit to G9. The load of G9 still succeeds with the
    // credit left out, because one member is an order.
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc, Inativa, DocGrupo) values (10, '600', 1, 15300, "
               "'2027-01-10', 'N', 'G9')");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc, Inativa, DocGrupo) values (10, 'CRED00000001', 1, "
               "-10, '2027-01-10', 'N', 'G9')");
    EXPECT_TRUE(m.CarregaItensDocumento("G9"));
    EXPECT_EQ(dialogos.Textos().last(), "Os documentos abaixo não são PV e não serão exportados!\rCRED00000001");
    EXPECT_EQ(m.Pedidos(), (QVector<int>{600}));
    // An order of value zero clears the list.
    ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Hora, Cancelado, Desconto, TotalPed) "
               "values (601, 1, 10, 1, 1, '2026-06-20', '10:00', 'N', 0, 0)");
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PrecoInf, Desconto) values (601, 1, 1, 0, 0, 0)");
    // The lines of order 600, loaded through G9, are dropped as well, so a refusal of this kind
    // means starting the list again.
    EXPECT_FALSE(m.CarregaItensDocumento("601"));
    EXPECT_EQ(dialogos.Textos().last(), "Erro! Pedido 601 com valor zero!");
    EXPECT_TRUE(m.Linhas.isEmpty());
}

}  // namespace
