/*
 * Tests the item editor, in which quantity, price, discount percentage, discount value, net price
 * and line total are linked text fields. A test builds an editor from a product and a set of
 * rules, opens it with Prepara, and types through Digita, which enters a field, sets its text and
 * leaves it. Leaving recalculates the linked fields and returns the field that must take the
 * focus, or Nenhum when the input is accepted. Messages and questions go to a scripted dialog
 * object that the fixture installs, so each test can set the answers and read what was asked.
 */
#include "foundation/Formatacao.h"
#include "sales/EditaItem.h"
#include "sales/TotaisVenda.h"
#include "support/BancoTeste.h"

using namespace orv;
using namespace orv::vendas;

namespace {

class EditaItem : public ::testing::Test {
protected:
    void SetUp() override { DefineDialogos(&dialogos); }
    // The registered pointer refers to a member of this fixture, so it has to be withdrawn before
    // the fixture is destroyed.
    void TearDown() override { DefineDialogos(nullptr); }
    orvteste::TDialogosRoteiro dialogos;

    // Base product of the tests: first price 20, second price 18 and a maximum discount of 50 %,
    // high enough that tests not concerned with the limit stay below it.
    static TProdutoItem Produto() {
        TProdutoItem p;
        p.CodPro = 7;
        p.CodProFabr = QStringLiteral("R-10");
        p.PreVenda = 20;
        p.PreVenda2 = 18;
        p.DescontoMaximo = 50;
        return p;
    }
    // Discount type P is the one for which the product's maximum applies; the limit test below
    // shows that an unknown type asks even at 1 %.
    static TRegrasItem Regras() {
        TRegrasItem r;
        r.TipoDesconto = QStringLiteral("P");
        return r;
    }
};

// Types `texto` into `campo` as the dialog does: entering it, then leaving it.
TCampoItem Digita(TEditaItem& e, TCampoItem campo, const QString& texto) {
    e.Entra(campo);
    switch (campo) {
    case TCampoItem::Quantidade: e.Quantidade = texto; return e.SaiQuantidade();
    case TCampoItem::Preco: e.Preco = texto; return e.SaiPreco();
    case TCampoItem::PercDesconto: e.PercDesconto = texto; return e.SaiDesconto(campo);
    case TCampoItem::VlrDesconto: e.VlrDesconto = texto; return e.SaiDesconto(campo);
    case TCampoItem::TotalItem: e.TotalItem = texto; return e.SaiTotal();
    case TCampoItem::VlrLiq: e.VlrLiq = texto; return e.SaiLiquido();
    // Other fields type nothing and report acceptance, so a new field used in a case table needs
    // its own branch here, or the case would pass without testing it.
    default: return TCampoItem::Nenhum;
    }
}

}  // namespace

// The discount value belongs to the whole line and the net price to one unit. On 3 x 20,00 a
// discount of 10 % is 6,00 off 60,00, which leaves 18,00 a unit and 54,00 in total; typing any one
// of these four figures must give the other three.
TEST_F(EditaItem, CamposLigados) {
    // A line of 3 x 20,00; each case types one field and reads the others.
    const struct {
        const char* caso;
        TCampoItem campo;
        const char* texto;
        const char* perc;
        const char* valor;
        const char* liq;
        const char* total;
    } casos[] = {
        {"percentual", TCampoItem::PercDesconto, "10", "10,0000", "6,00", "18,00", "54,00"},
        {"valor", TCampoItem::VlrDesconto, "6", "10,0000", "6,00", "18,00", "54,00"},
        {"total", TCampoItem::TotalItem, "54", "10,0000", "6,00", "18,00", "54,00"},
        {"liquido", TCampoItem::VlrLiq, "18", "10,0000", "6,00", "18,00", "54,00"},
        {"percentual zero", TCampoItem::PercDesconto, "0", "0,0000", "0,00", "20,00", "60,00"},
        // Any change of quantity or price drops the discount typed before.
        {"quantidade", TCampoItem::Quantidade, "4", "0,0000", "0,00", "20,00", "80,00"},
        {"preco", TCampoItem::Preco, "25", "0,0000", "0,00", "25,00", "75,00"},
        // Left as they were, quantity and price keep the line's discount.
        {"quantidade igual", TCampoItem::Quantidade, "3", "5,0000", "3,00", "19,00", "57,00"},
        {"preco igual", TCampoItem::Preco, "20,00", "5,0000", "3,00", "19,00", "57,00"},
    };
    for (const auto& c : casos) {
        TEditaItem e("O", Produto(), Regras(), 0);
        // The line opens with 5 %, that is 3,00 off 60,00, so a case can tell a discount that was
        // kept from one that was dropped or replaced.
        e.Prepara(3, 20, 5);
        e.AoMostrar();
        EXPECT_EQ(e.PercDesconto, "5,0000") << c.caso;   // the line opens with its discount
        EXPECT_EQ(e.VlrDesconto, "3,00") << c.caso;
        // The texts are converted from UTF-8 and typed as a user would; Nenhum means that the
        // editor took the input without sending the focus back.
        EXPECT_EQ(Digita(e, c.campo, QString::fromUtf8(c.texto)), TCampoItem::Nenhum) << c.caso;
        EXPECT_EQ(e.PercDesconto, c.perc) << c.caso;
        EXPECT_EQ(e.VlrDesconto, c.valor) << c.caso;
        EXPECT_EQ(e.VlrLiq, c.liq) << c.caso;
        EXPECT_EQ(e.TotalItem, c.total) << c.caso;
        EXPECT_TRUE(dialogos.Mensagens.empty()) << c.caso;
    }
}

// The editor shows the total and net price the grid, the order and the receivable compute from the
// line it writes, and amounts of a thousand and more as the money fields show them.
TEST_F(EditaItem, TotalDoEditorEODaGrade) {
    // Net price and total are each rounded from the unrounded amount. For 7 x 333,33 less 2,5 %
    // the unit is 324,99675, shown as 325,00, while the total is 2.274,97725, shown as 2.274,98;
    // multiplying the rounded unit price would give 2.275,00.
    const struct {
        double qtd, preco, desconto;
        const char* liq;
        const char* total;
    } casos[] = {
        {3, 89.90, 5, "85,41", "256,22"},   // the discount's cents rounded apart gave 85,40 / 256,21
        {3, 94.90, 10, "85,41", "256,23"},
        {7, 333.33, 2.5, "325,00", "2.274,98"},
        {1200, 10, 0, "10,00", "12.000,00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.total);
        TEditaItem e("O", Produto(), Regras(), 0);
        e.Prepara(c.qtd, c.preco, c.desconto);
        e.AoMostrar();
        EXPECT_EQ(e.VlrLiq, c.liq);
        EXPECT_EQ(e.TotalItem, c.total);
        // Recomputes the total with the shared line function from the values the editor hands
        // over. The base price goes in with a rate of 0 because these rules set none.
        EXPECT_EQ(FormataFloat("###,###,##0.00", TotalLinhaProduto(e.PrecoInf(), 0, e.Qtd(), e.Percentual())), c.total);
    }
}

TEST_F(EditaItem, AbreSemDescontoEVendePorPreco) {
    TEditaItem e("P", Produto(), Regras(), 0);
    // Without a third argument the line opens with no discount.
    e.Prepara(1, 20);
    e.AoMostrar();
    EXPECT_EQ(e.Quantidade, "1,00");
    EXPECT_EQ(e.VlrLiq, "20,00");   // quantity 1 and no discount: the price text
    EXPECT_EQ(e.TotalItem, "20,00");
    // F3: the wanted unit price typed into the value field.
    Digita(e, TCampoItem::Quantidade, "2");
    // The value field is read as a unit price here. On 2 x 20,00 a wanted price of 17 means 3,00
    // off each unit, so 6,00 in all, which is 15 % of 40,00; the net price becomes 17,00 and the
    // total 34,00.
    e.VlrDesconto = QStringLiteral("17");
    // The returned field is where the focus goes after a successful conversion, not a sign of
    // refusal as it is when a field is left.
    EXPECT_EQ(e.VendaPorPreco(), TCampoItem::VlrDesconto);
    EXPECT_EQ(e.VlrDesconto, "6,00");
    EXPECT_EQ(e.PercDesconto, "15,0000");
    EXPECT_EQ(e.VlrLiq, "17,00");
    EXPECT_EQ(e.TotalItem, "34,00");
}

TEST_F(EditaItem, QuantidadeMultiplaDeVenda) {
    // With a multiple of 6, both 12 and 6 divide evenly, 8 leaves 2, and 12,5 leaves a half, so
    // fractions must not be cut off before the test.
    const struct {
        const char* texto;
        bool aceita;
    } casos[] = {{"12", true}, {"6", true}, {"8", false}, {"12,5", false}};
    for (const auto& c : casos) {
        dialogos.Mensagens.clear();
        // The last constructor argument is the sale multiple; the 0 passed in the other tests sets
        // no such restriction.
        TEditaItem e("P", Produto(), Regras(), 6);
        e.Prepara(1, 20);
        EXPECT_EQ(e.Quantidade, "6,00");   // the search's row starts at the multiple
        // A refused quantity keeps the focus in its own field and gives exactly one message.
        EXPECT_EQ(Digita(e, TCampoItem::Quantidade, c.texto), c.aceita ? TCampoItem::Nenhum : TCampoItem::Quantidade) << c.texto;
        EXPECT_EQ(dialogos.Textos(), c.aceita ? QStringList{} : QStringList{"Quantidade deve ser múltiplo de 6"}) << c.texto;
    }
}

TEST_F(EditaItem, LimiteDoDescontoELiberacao) {
    // The base is 2 x 50,00 = 100,00, so percentage and value show the same number until rounding:
    // 12,345 % gives 12,35. A refused discount falls back to the limit, not to zero; the limit
    // itself is 0 for an unknown type or a condition that forbids the general discount. PE1 skips
    // the question unless SenhaAcimaDescMax is set.
    const struct {
        const char* caso;
        const char* tipo;
        double maxProduto;
        bool condPermite, pe1, senhaAcima;
        bool resposta;                      // to "Solicitar liberação?"
        // No value means that nobody authorised; a name releases the discount and is kept as the
        // supervisor.
        std::optional<QString> supervisor;
        const char* digitado;
        bool perguntou;
        const char* perc;
        bool liberado;
        const char* vlr;                    // the discount's value on 2 x 50,00
    } casos[] = {
        {"dentro do limite", "P", 10, true, false, false, false, {}, "10", false, "10,0000", false, "10,00"},
        {"acima recusado volta ao limite", "P", 12.345, true, false, false, true, {}, "20", true, "12,3450", false, "12,35"},
        {"acima sem pedir", "P", 10, true, false, false, false, {}, "20", true, "10,0000", false, "10,00"},
        {"acima liberado", "P", 10, true, false, false, true, QStringLiteral("CHEFE"), "20", true, "20,0000", true, "20,00"},
        {"tipo desconhecido pede sempre", "X", 50, true, false, false, false, {}, "1", true, "0,0000", false, "0,00"},
        {"condicao sem desconto geral: limite zero", "P", 50, false, false, false, false, {}, "5", true, "0,0000", false, "0,00"},
        {"PE1 passa calado", "P", 10, true, true, false, false, {}, "20", false, "20,0000", false, "20,00"},
        {"PE1 com senha acima do maximo", "P", 10, true, true, true, false, {}, "20", true, "10,0000", false, "10,00"},
    };
    for (const auto& c : casos) {
        dialogos.Mensagens.clear();
        dialogos.Perguntas.clear();
        // One answer is enough, since one typed discount leads to one question at most in these
        // cases.
        dialogos.Respostas = {c.resposta};
        TProdutoItem p = Produto();
        p.DescontoMaximo = c.maxProduto;
        TRegrasItem r = Regras();
        r.TipoDesconto = c.tipo;
        r.CondicaoPermiteDescGeral = c.condPermite;
        r.DireitoPE1 = c.pe1;
        r.SenhaAcimaDescMax = c.senhaAcima;
        TEditaItem e("P", p, r, 0);
        QStringList pedidos;
        // Records the title and the right requested, then returns the case's outcome in place of a
        // real password dialog.
        e.Autoriza = [&](const QString& titulo, const QString& direito) {
            pedidos << titulo + "|" + direito;
            return c.supervisor;
        };
        e.Prepara(2, 50);
        const TCampoItem foco = Digita(e, TCampoItem::PercDesconto, c.digitado);
        EXPECT_EQ(!dialogos.Perguntas.isEmpty(), c.perguntou) << c.caso;
        if (c.perguntou) { EXPECT_EQ(dialogos.Perguntas.first(), "Desconto acima do limite máximo. Solicitar liberação?") << c.caso; }
        // The authorisation is requested only after a yes to the question; a no goes straight back
        // to the limit.
        EXPECT_EQ(pedidos, c.resposta ? QStringList{"Autoriza desconto acima do limite|PE1"} : QStringList{}) << c.caso;
        EXPECT_EQ(e.PercDesconto, c.perc) << c.caso;
        EXPECT_EQ(e.DescontoLiberado, c.liberado) << c.caso;
        EXPECT_EQ(e.Supervisor, c.liberado ? "CHEFE" : "") << c.caso;
        // The focus returns to the percentage when the user was asked and the discount was not
        // released. A value within the limit, or one let through by PE1, moves on.
        const bool voltou = c.perguntou && !c.liberado;
        EXPECT_EQ(foco, voltou ? TCampoItem::PercDesconto : TCampoItem::Nenhum) << c.caso;
        // The value always follows the percentage left in the field.
        EXPECT_EQ(e.VlrDesconto, c.vlr) << c.caso;
    }
}

// The percentage is a share of quantity times price, so a zero in either leaves nothing to divide
// by. Whatever discount, net price or total is typed then, the discount fields must show zeros
// instead of an infinite or undefined number.
TEST_F(EditaItem, NadaDivideQuantidadeOuPrecoZero) {
    for (const char* campo : {"quantidade", "preco"}) {
        TEditaItem e("O", Produto(), Regras(), 0);
        e.Prepara(2, 20);
        // The zero is typed first, so that the four fields that follow are left while the line's
        // gross amount is already 0.
        Digita(e, QString(campo) == "quantidade" ? TCampoItem::Quantidade : TCampoItem::Preco, "0");
        for (TCampoItem c : {TCampoItem::PercDesconto, TCampoItem::VlrDesconto, TCampoItem::VlrLiq, TCampoItem::TotalItem}) {
            Digita(e, c, "10");
            EXPECT_EQ(e.PercDesconto, "0,0000") << campo;
            EXPECT_EQ(e.VlrDesconto, "0,00") << campo;
        }
    }
}

TEST_F(EditaItem, PrecoTravado) {
    // A locked price may rise but not fall below its reference. With a rate of 10 the reference is
    // 20 less 10 %, so 18,00 passes while 17,99 is refused and set back to 18,00. The right PE9
    // lifts the lock.
    const struct {
        bool pe9;
        double taxa;
        const char* digitado;
        const char* preco;
        bool avisou;
    } casos[] = {
        {false, 0, "19", "20,00", true},
        {false, 0, "21", "21,00", false},
        {false, 10, "18", "18,00", false},   // the reference is the price under the condition's rate
        {false, 10, "17,99", "18,00", true},
        {true, 0, "15", "15,00", false},
    };
    for (const auto& c : casos) {
        dialogos.Mensagens.clear();
        TProdutoItem p = Produto();
        p.PrecoTravado = true;
        TRegrasItem r = Regras();
        r.DireitoPE9 = c.pe9;
        r.Taxa = c.taxa;
        TEditaItem e("P", p, r, 0);
        e.Prepara(1, 20);
        EXPECT_EQ(Digita(e, TCampoItem::Preco, c.digitado), c.avisou ? TCampoItem::Preco : TCampoItem::Nenhum) << c.digitado;
        EXPECT_EQ(e.Preco, c.preco) << c.digitado;
        EXPECT_EQ(dialogos.Textos(), c.avisou ? QStringList{"Não é possível diminuir o valor do produto!"} : QStringList{})
            << c.digitado;
    }
}

TEST_F(EditaItem, PrimeiroESegundoPreco) {
    // PrecoFixo 0 fixes the first price, 1 the second, and 2 lets the user switch; with 2,
    // MostrarPreco 2 opens on the second price. The title and the switch follow these rules even
    // where the price itself is kept from the quote.
    const struct {
        const char* caso;
        const char* origem;
        bool os;
        int precoFixo, mostrarPreco;
        double preVenda2;
        const char* preco;
        const char* titulo;
        bool alternaHabilitado;
    } casos[] = {
        {"ambos", "P", false, 2, 0, 18, "20,00", "1º Preço unitário", true},
        {"so o segundo pela condicao", "P", false, 2, 2, 18, "18,00", "2º Preço unitário", true},
        {"segundo fixo", "P", false, 1, 0, 18, "18,00", "2º Preço unitário", false},
        {"primeiro fixo numa OS", "O", true, 0, 0, 18, "20,00", "1º Preço unitário", false},
        // A line of an ordinary quote keeps the price it was quoted at.
        {"linha do orcamento mantem", "O", false, 1, 0, 18, "19,50", "2º Preço unitário", false},
    };
    for (const auto& c : casos) {
        TProdutoItem p = Produto();
        p.PreVenda2 = c.preVenda2;
        TRegrasItem r = Regras();
        r.OrdemServico = c.os;
        r.PrecoFixo = c.precoFixo;
        r.MostrarPreco = c.mostrarPreco;
        r.SegundoPreco = true;
        TEditaItem e(c.origem, p, r, 0);
        // The quoted 19,50 differs from both 20,00 and 18,00, so the result shows which of the
        // three prices was used.
        e.Prepara(1, QString(c.origem) == "O" ? 19.5 : 20);
        e.AoMostrar();
        EXPECT_EQ(e.Preco, c.preco) << c.caso;
        EXPECT_EQ(e.TituloPreco(), QString::fromUtf8(c.titulo)) << c.caso;
        EXPECT_EQ(e.AlternaHabilitado, c.alternaHabilitado) << c.caso;
    }
    // F4 without a second price warns and keeps the first.
    TProdutoItem p = Produto();
    // A second price of 0 counts as not defined.
    p.PreVenda2 = 0;
    TEditaItem e("P", p, Regras(), 0);
    e.Prepara(1, 20);
    EXPECT_FALSE(e.AlternaPreco());
    EXPECT_EQ(e.Preco, "20,00");
    EXPECT_EQ(dialogos.Textos(), QStringList{"Produto não possui segundo preço definido!"});
}

// Checks the final validation alone: the texts are assigned directly, so the rules applied on
// leaving a field do not step in first. One message is expected for each refused case, together
// with the field that gets the focus.
TEST_F(EditaItem, ConferenciasAoConfirmar) {
    const struct {
        const char* qtd;
        const char* preco;
        const char* valor;
        TCampoItem foco;
        const char* mensagem;
    } casos[] = {
        {"2", "10", "0", TCampoItem::Nenhum, ""},
        {"0", "10", "0", TCampoItem::Quantidade, "Quantidade deve ser maior que zero!"},
        {"-1", "10", "0", TCampoItem::Quantidade, "Quantidade deve ser maior que zero!"},
        {"2", "0", "0", TCampoItem::Preco, "Preço deve ser maior que zero!"},
        {"2", "10", "-1", TCampoItem::Preco, "Desconto não pode ser negativo!"},
        {"2", "10", "21", TCampoItem::PercDesconto, "Valor do desconto maior que valor do produto!"},
        {"abc", "10", "0", TCampoItem::Quantidade, "Valor inválido!"},
    };
    for (const auto& c : casos) {
        dialogos.Mensagens.clear();
        TEditaItem e("P", Produto(), Regras(), 0);
        e.Quantidade = c.qtd;
        e.Preco = c.preco;
        e.VlrDesconto = c.valor;
        EXPECT_EQ(e.Valida(), c.foco) << c.qtd << " " << c.preco << " " << c.valor;
        EXPECT_EQ(dialogos.Textos().join("|"), QString::fromUtf8(c.mensagem)) << c.qtd << " " << c.preco << " " << c.valor;
    }
    // The base price is the typed price before the condition's rate.
    TRegrasItem r = Regras();
    // A negative rate is a surcharge, so 105 typed under -5 goes back to 105 / 1,05 = 100.
    r.Taxa = -5;
    TEditaItem e("P", Produto(), r, 0);
    e.Prepara(1, 105);
    EXPECT_DOUBLE_EQ(e.PrecoInf(), 100);
}
