/*
 * Tests product labels from the single item to the finished output. Bar codes, thermal jobs,
 * printer settings, port names, sending and page sheets work on items built in memory, while the
 * EtiquetasProdutosDb fixture serves the functions that read or write products and orders. In the
 * jobs and sheets an item counts once per copy, and not at all when it is unmarked, so the
 * expected label, row and page totals follow from Copias and Marcado.
 */
#include "catalog/etiquetas/EtiquetasProdutos.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "platform/CodigoBarras.h"
#include "support/BancoTeste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

namespace {
// The price of 1234.5 needs both a thousands separator and a padded cent, which the 60 x 40 test
// checks as "R$ 1.234,50". The bar code is derived from cod, so two items with the same cod carry
// the same bars.
TItemEtiquetaProduto Item(int cod, const QString& ref, const QString& refInt, int copias = 1, bool marcado = true) {
    TItemEtiquetaProduto i;
    i.CodPro = cod;
    i.CodProFabr = ref;
    i.ReferenciaInterna = refInt;
    i.DescDescPro = QString::fromUtf8("VELA DE IGNIÇÃO RESISTIVA");
    i.CodBarra = CodigoBarrasInterno(cod);
    i.Fabricante = "NGK";
    i.Local = "A1-03";
    i.InfCompl = "MOTOR 1.0 8V FLEX GASOLINA ALCOOL 2010 A 2015 COM AR";
    i.PreVenda = 1234.5;
    i.Copias = copias;
    i.Marcado = marcado;
    return i;
}

// Seven labels: 3 + 3 + 1 on the roll; an unmarked row is skipped.
QList<TItemEtiquetaProduto> Sete() {
    // 2 + 1 + 4 copies make the seven; counting the unmarked item 9 would give twelve. The last
    // reference holds double quotes, the same character that encloses text in the EPL2 commands,
    // and two items have no internal reference.
    return {Item(123, "BPR6ES", "V-10", 2), Item(7, "BKR6E", ""), Item(9, "X", "", 5, false), Item(45, "ZFR5F", "V-\"12\"", 4)};
}

// QByteArray::count includes overlapping matches. That matters for markers such as "\nP1\n", where
// the newline that ends one match may also begin the next.
int Conta(const QByteArray& b, const QByteArray& s) { return b.count(s); }
}  // namespace

// The code is a 1, the product number padded with zeros to 11 digits, and the EAN-13 check digit.
// For 123 the weighted sum is 1 + 1x3 + 2 + 3x3 = 15, so the check digit is 5. The eight-digit
// number shows that the padding shrinks and the total length stays at 13.
TEST(EtiquetasProdutos, CodigoBarrasInterno) {
    EXPECT_EQ(CodigoBarrasInterno(123), QString("1000000001235"));
    EXPECT_EQ(CodigoBarrasInterno(98765432), QString("1000987654325"));
    EXPECT_NO_THROW(PadraoEAN13(CodigoBarrasInterno(5)));
}

// Each job must match its stored file byte for byte, so a change in spacing, order or line ends
// fails here. The row count is checked apart from that and holds even if a stored file is
// replaced. Model names come in mixed case and include the ELTRON alias.
TEST(EtiquetasProdutos, JobsTermicosContraGolden) {
    struct Caso {
        const char* modelo;
        QString tipo;
        const char* golden;
        QByteArray fimDeLinha;  // what ends a row of three
    } casos[] = {
        {"ppla", kEtqBarras3Colunas, "catalog/etq_barras3_ppla.bin", "\rE\r"},
        {"ELTRON", kEtqBarras3Colunas, "catalog/etq_barras3_eltron.bin", "\nP1\n"},
        {"ZPLII", kEtqEmbalagem3Colunas, "catalog/etq_embalagem3_zpl.bin", "^PQ1\n"},
        {"PPLB", kEtqBarras34x23, "catalog/etq_barras34x23_pplb.bin", "\nP1\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.golden);
        TImpressoraEtiquetas p;
        p.Configura(c.modelo, "300");
        const QByteArray job = JobEtiquetasTermicas(p, c.tipo, Sete(), QString::fromUtf8("AUTO PEÇAS ORVALIS"));
        EXPECT_EQ(job, orvteste::Golden(c.golden, job));
        EXPECT_EQ(Conta(job, c.fimDeLinha), 3);  // rows of 3, 3 and 1
    }
    // The last row holds one label, in the first column.
    TImpressoraEtiquetas p;
    p.Configura("EPL2", "");
    const QByteArray job = JobEtiquetasTermicas(p, kEtqBarras3Colunas, Sete(), "LOJA");
    // N clears the image buffer in EPL2 and opens a new form, so the tail from the last one is the
    // third row.
    const QByteArray ultima = job.mid(job.lastIndexOf("N\n"));
    EXPECT_EQ(Conta(ultima, "\nB"), 1);  // one bar code
    // The seventh label is the fourth copy of product 45. Its full code is 1000000000450, but the
    // command carries the first 12 digits, without the check digit.
    EXPECT_TRUE(ultima.contains("B30,120,0,E30,2,2,80,B,\"100000000045\""));
    EXPECT_EQ(p.Dpi(), 203);  // an empty DPI keeps the default
    // The 60 x 40 label is a page layout, built by Etiquetas60x40; asking for it as a thermal job
    // is refused.
    EXPECT_THROW(JobEtiquetasTermicas(p, kEtqBarras60x40, Sete(), "LOJA"), EOrvalis);
}

// Model names match whatever their case, and an unknown model falls back to PPLA. A resolution of
// 150 is not accepted and gives 203, the same default as an empty one.
TEST(EtiquetasProdutos, ModelosEResolucoes) {
    struct Caso {
        const char* modelo;
        const char* dpi;
        TLinguagemEtiqueta ling;
        int dpiEsperado;
    } casos[] = {{"epl2", "600", TLinguagemEtiqueta::EPL2, 600}, {"Eltron", "300", TLinguagemEtiqueta::EPL2, 300},
                 {"PPLB", "203", TLinguagemEtiqueta::PPLB, 203}, {"ZPLII", "150", TLinguagemEtiqueta::ZPLII, 203},
                 {"DESCONHECIDA", "", TLinguagemEtiqueta::PPLA, 203}};
    for (const Caso& c : casos) {
        TImpressoraEtiquetas p;
        p.Configura(c.modelo, c.dpi);
        // Compared as integers so that a failure prints readable numbers.
        EXPECT_EQ(int(p.Linguagem()), int(c.ling)) << c.modelo;
        EXPECT_EQ(p.Dpi(), c.dpiEsperado) << c.modelo;
    }
}

// COM names count from 1 and the devices from 0, hence COM2 is /dev/ttyS1 and COM0 has no device.
// A file port takes a bare name and puts it in the given folder: absolute paths and names that
// climb out with ".." are refused, as are device paths outside the accepted serial ones and a
// queue name with a space.
TEST(EtiquetasProdutos, PortasAceitasEDestinoDoArquivo) {
    struct Caso {
        const char* porta;
        TTipoPorta tipo;
        const char* destino;
    } casos[] = {
        {"/dev/ttyS0", TTipoPorta::Serial, "/dev/ttyS0"},   {"COM2", TTipoPorta::Serial, "/dev/ttyS1"},
        {"/dev/ttyUSB3", TTipoPorta::Serial, "/dev/ttyUSB3"}, {"CUPS:zebra_1", TTipoPorta::Cups, "zebra_1"},
        {"ARQUIVO:etq.prn", TTipoPorta::Arquivo, "/saida/etq.prn"},
        {"LPT1", TTipoPorta::Invalida, ""},                 {"/etc/passwd", TTipoPorta::Invalida, ""},
        {"ARQUIVO:../x.prn", TTipoPorta::Invalida, ""},     {"ARQUIVO:/tmp/x", TTipoPorta::Invalida, ""},
        {"CUPS:a b", TTipoPorta::Invalida, ""},             {"COM0", TTipoPorta::Invalida, ""},
    };
    for (const Caso& c : casos) {
        const auto p = InterpretaPorta(c.porta, "/saida");
        EXPECT_EQ(int(p.Tipo), int(c.tipo)) << c.porta;
        // The empty destination in the refused rows is a filler and is not compared.
        if (c.tipo != TTipoPorta::Invalida) {
            EXPECT_EQ(p.Destino, QString(c.destino)) << c.porta;
        }
    }
}

// Sending to a file writes the job bytes unchanged. A failure to open the port and a refused port
// name both reach the caller as EOrvalis with the same opening text, so the window can show either
// one as it is.
TEST(EtiquetasProdutos, EnvioParaArquivoPortaInexistenteERecusada) {
    QTemporaryDir pasta;
    EnviaImpressoraEtiquetas("ARQUIVO:rolo.prn", "N\nP1\n", pasta.path());
    QFile f(pasta.filePath("rolo.prn"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("N\nP1\n"));
    // The first has the form of a serial device but is expected not to exist; the other two are
    // refused by name.
    for (const char* porta : {"/dev/ttyS97", "LPT1", "ARQUIVO:../../fora.prn"}) {
        try {
            EnviaImpressoraEtiquetas(porta, "N\n", pasta.path());
            // ADD_FAILURE does not leave the test, so the remaining ports are still tried.
            ADD_FAILURE() << porta;
        } catch (const EOrvalis& e) {
            EXPECT_TRUE(e.Mensagem().startsWith(QString::fromUtf8("Erro ao ativar a impressora! Verifique as configurações.\nErro: ")))
                << e.Mensagem().toStdString();
        }
    }
    // The refused sends left no file in the folder.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList({"rolo.prn"}));
}

// The sheets are lists of texts per page, four for each label in the 2 x 12 layout. Text n of
// label k is therefore at index 4k + n, which is how the positions below are reached.
TEST(EtiquetasProdutos, FolhasDePagina) {
    QList<TItemEtiquetaProduto> itens{Item(1, "A", "", 20), Item(2, "B", "", 5), Item(3, "C", "", 9, false)};
    // 25 labels, 24 per sheet of 2 x 12: 2 pages, the second with one label (4 lines each).
    auto r = Folha2Colunas12Linhas(itens, "ORVALIS");
    ASSERT_EQ(r.NumPaginas(), 2);
    EXPECT_EQ(r.Pagina(1).size(), 4);
    EXPECT_EQ(r.Pagina(0)[0].Texto, QString("A                    - ORVALIS        "));
    EXPECT_DOUBLE_EQ(r.Pagina(0)[4].X, 10.0);                       // second label of the row
    // Index 64 is the first text of label 16, the start of row 8 counted from 0. Its expected top
    // is 0.2 + 20.48 + 0.5 = 21.18.
    EXPECT_NEAR(r.Pagina(0)[4 * 2 * 8].Y, 0.2 + 8 * 2.56 + 0.5, 1e-9);  // row 8 on the closer pitch
    // 3 x 11 fits 33: one sheet; "AMBOS" in size 10, the others bold 14.
    r = Folha3Colunas11Linhas(itens, TCodigoEtiqueta3x11::Ambos);
    EXPECT_EQ(r.NumPaginas(), 1);
    // Product code 1 and maker's reference A, joined by a hyphen.
    EXPECT_EQ(r.Pagina(0)[0].Texto, QString("1-A"));
    EXPECT_DOUBLE_EQ(r.Pagina(0)[4].X, 8.3);
    r = Folha3Colunas11Linhas({Item(1, "A", "", 33)}, TCodigoEtiqueta3x11::Fabricante);
    EXPECT_EQ(r.NumPaginas(), 1);  // exactly full: no empty page after it
    EXPECT_TRUE(r.Pagina(0)[0].Negrito);
    // 60 x 40: one page per label, the copies asked for, an unmarked row left out.
    r = Etiquetas60x40(itens, "CODIGO FABRICANTE", "ORVALIS");
    ASSERT_EQ(r.NumPaginas(), 25);
    // Pages 0 to 19 are the copies of A, so page 20 is the first one of B.
    EXPECT_EQ(r.Pagina(20)[1].Texto, QString("Cód:B  Local:A1-03"));
    EXPECT_EQ(r.Pagina(0)[1].Texto, QString("Cód:A  Local:A1-03"));
    EXPECT_EQ(r.Pagina(0)[2].Texto, QString("R$ 1.234,50"));
    // An EAN-13 symbol has 95 modules; at 0.04 each they take 3.8 of the 6.0 allowed.
    EXPECT_LT(r.Pagina(0)[4].Padrao.size() * 0.04, 6.0);  // the bars fit the label
}

// Three products, 123 to 125, inserted without a bar code, which is the state GeraCodigosBarras
// starts from. The maker, unit, group and description they refer to go in first.
class EtiquetasProdutosDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'NGK')");
        ExecutaSQL("Insert into Unidades (CodUn, DesUn) values ('PC', 'PECA')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA', 1, 1, 0)");
        for (int cod : {123, 124, 125})
            ExecutaSQL("Insert into Produtos (CodPro, CodFabr, CodProFabr, CodDescPro, CodUn, PreVenda, Local) "
                       "values (?, 1, ?, 1, 'PC', 9.9, 'B2')",
                       {cod, QString("REF%1").arg(cod)});
    }
    // Reads the stored value, so a test can tell what was written from what changed in the item
    // list. A product without a code gives an empty string.
    QString Barras(int cod) { return ValorSQL("Select CodBarras From Produtos Where CodPro = ?", {cod}).toString(); }
};

// GeraCodigosBarras must leave the table and the list in agreement, including a product listed
// twice and one whose code was stored after its item was loaded.
TEST_F(EtiquetasProdutosDb, AvulsoEGeracaoDeCodigos) {
    auto i = ItemAvulso(123, 2.5, 3);
    ASSERT_TRUE(i);
    EXPECT_EQ(i->CodProFabr, QString("REF123"));
    EXPECT_EQ(i->Fabricante, QString("NGK"));
    EXPECT_EQ(i->Copias, 3);
    // An unknown product gives an empty optional, not an exception.
    EXPECT_FALSE(ItemAvulso(999, 1, 1).has_value());
    // 124 got a code elsewhere meanwhile: it keeps it.
    ExecutaSQL("Update Produtos Set CodBarras = '7891234567895' Where CodPro = 124");
    QList<TItemEtiquetaProduto> itens{*i, *ItemAvulso(124, 1, 1), *i};
    // Makes the item look as if it had been loaded before the update above.
    itens[1].CodBarra.clear();
    GeraCodigosBarras(itens);
    EXPECT_EQ(Barras(123), QString("1000000001235"));
    EXPECT_EQ(itens[0].CodBarra, QString("1000000001235"));
    // The second entry for 123 receives the same code as the first.
    EXPECT_EQ(itens[2].CodBarra, QString("1000000001235"));
    EXPECT_EQ(itens[1].CodBarra, QString("7891234567895"));
    EXPECT_EQ(Barras(124), QString("7891234567895"));
}

// The codes are written all together or not at all. Product 123 comes first in the list and has no
// conflict of its own, so a version that stored codes one by one would leave it written when 125
// failed.
TEST_F(EtiquetasProdutosDb, CodigoDeOutroProdutoRecusaTudo) {
    // 125's internal code is already held by 124 (typed by hand): nothing is written, 123 included.
    ExecutaSQL("Update Produtos Set CodBarras = ? Where CodPro = 124", {CodigoBarrasInterno(125)});
    QList<TItemEtiquetaProduto> itens{*ItemAvulso(123, 1, 1), *ItemAvulso(125, 1, 1)};
    try {
        GeraCodigosBarras(itens);
        FAIL();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), QString::fromUtf8("O código de barras 1000000001259 já pertence ao produto 124! Nenhum código foi gravado."));
    }
    // Neither the table nor the list in memory may keep a code after the refusal.
    EXPECT_TRUE(Barras(123).isEmpty());
    EXPECT_TRUE(itens[0].CodBarra.isEmpty());
}

// Covers the order list with its totals, then the items of one order. An order without items must
// still be listed, with value 0, and give an empty item list.
TEST_F(EtiquetasProdutosDb, ItensDoPedidoEValorDosPedidos) {
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (7, 'OFICINA DO ZE')");
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (8, 'OUTRA')");
    // Order 50: 5 x 10.00 less 10 %, 2 x 20.00; order discount 5 %, freight 7.50 and expenses 2.50
    // (once, not once per item). Order 51 has no items. Order 52 is another customer's.
    ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data, Hora, Desconto, ValFrete, ValDespAce) "
               "values (50, 7, '2026-12-01', '10:30:00', 5, 7.5, 2.5)");
    ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data) values (51, 7, '2026-12-02')");
    ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data) values (52, 8, '2026-12-03')");
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto) values (50, 124, 5, 10, 10)");
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto) values (50, 123, 2, 20, 0)");
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto) values (52, 125, 1, 1, 0)");

    const auto pedidos = PedidosEtiquetas("7", "");
    ASSERT_EQ(pedidos.size(), 2);
    EXPECT_EQ(pedidos[0].CodPed, 51);   // newest first
    EXPECT_DOUBLE_EQ(pedidos[0].ValPed, 0);
    EXPECT_EQ(pedidos[1].CodPed, 50);
    // Items 45 + 40 = 85, less 5 % is 80.75, plus 10.00 of freight and expenses is 90.75. Adding
    // those per item would give 100.75.
    EXPECT_NEAR(pedidos[1].ValPed, (45 + 40) * 0.95 + 7.5 + 2.5, 1e-9);
    EXPECT_EQ(pedidos[1].Hora, QTime(10, 30));
    // The first argument selects by customer and the second by order; with both empty, all three
    // orders come back.
    EXPECT_EQ(PedidosEtiquetas("", "52").size(), 1);
    EXPECT_EQ(PedidosEtiquetas("", "").size(), 3);
    // The codes arrive as text, and text that is not a number is refused.
    EXPECT_THROW(PedidosEtiquetas("7 or 1=1", ""), EOrvalis);

    const auto itens = ItensPedidoEtiquetas(50);
    ASSERT_EQ(itens.size(), 2);
    // Product 123 comes before 124 although 124 was inserted first, so the order does not come
    // from the inserts.
    EXPECT_EQ(itens[1].CodPro, 124);
    EXPECT_EQ(itens[1].Tipo, QString("PV"));
    EXPECT_DOUBLE_EQ(itens[1].Qtd, 5);   // one row with the quantity, one copy
    EXPECT_EQ(itens[1].Copias, 1);
    EXPECT_EQ(itens[1].CodCli, QString("7"));
    EXPECT_EQ(itens[1].CodPed, QString("50"));
    EXPECT_EQ(itens[1].Local, QString("B2"));
    EXPECT_TRUE(itens[1].Marcado);
    EXPECT_TRUE(ItensPedidoEtiquetas(51).isEmpty());
}
