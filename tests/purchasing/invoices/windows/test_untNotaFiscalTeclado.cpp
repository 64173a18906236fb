// "Entrada de Notas Fiscais" by the keyboard, as a buyer types a day's invoices: the Tab order
// follows the screen and Enter goes where the window says, the look-ups find suppliers, CFOPs and
// classifications by part of their text, an invoice taken from purchase orders closes with the
// header's CFOP and leaves a payable under its account, an item refused for its classification is
// written once when fixed, and the shop's own NF-e is referred to from its look-up.
#include "catalog/Estoque.h"
#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "finance/windows/untBaixaFinanceiro.h"
#include "finance/windows/untContasPagar.h"
#include "foundation/windows/untDbzLookupEditForm.h"
#include "purchasing/invoices/NotaEntrada.h"
#include "purchasing/invoices/windows/untFechamentoNF.h"
#include "purchasing/invoices/windows/untImportaPedCompra.h"
#include "purchasing/invoices/windows/untNotaFiscal.h"
#include "shell/windows/FormDinamico.h"
#include "support/AcionaBotao.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

using namespace orv;
using namespace orvteste;

namespace {

class NotaFiscalTecladoDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, Aplicacao) values (1, 'VELA DE IGNICAO', 0)");
        for (const char* c : {"87083090", "87083010", "40169990"})
            ExecutaSQL("Insert into ClassFiscal (ClassFiscal, DescClass) values (?, ?)", {QString(c), QString("NCM %1").arg(c)});
        for (int cod : {40, 41})
            ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, ReferenciaInterna, CodFabr, CodDescPro, Inativo, Estoque, PreCus,"
                       " MargLuc, PreVenda, Origem, CodFiscal) values (?, ?, ?, 1, 1, 'N', 0, 1000, 35, 1350, 0, '40169990')",
                       {cod, QString("VL-%1").arg(cod), QString("VL-%1").arg(cod)});
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, NomeFantFor) values (1, 'DISTRIBUIDORA PAULISTA', 'DP AUTOPECAS')");
        ExecutaSQL("Insert into CondPag (CodCondPag, DescondPag, FormaCalc, Aplicacao) values (3, '30/60', 'N', 'E')");
        for (int k = 1; k <= 2; ++k) ExecutaSQL("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (3, ?, ?)", {k, 30 * k});
        ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat, Compras) values (1, 1102, 'COMPRA PARA COMERCIALIZACAO', 'S')");
        ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat, Compras) values (2, 1556, 'COMPRA DE MATERIAL PARA USO', 'S')");
        ExecutaSQL("Insert into Vendedores (CodVen, NomeVen, Ativo, OrcamentoCorrente) values (4, 'CARLOS', 'S', 0)");
        // Two purchase orders of the supplier's products: 1.250,50 x 4 and 150 x 10.
        ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data, CodVen) values (31, Current_Timestamp, 4)");
        ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, PreCus) values (31, 41, 4, 1250.5)");
        ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data) values (32, Current_Timestamp)");
        ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, PreCus) values (32, 40, 10, 150)");
    }
    static void Ativa(QWidget* j) {
        j->activateWindow();
        EXPECT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    }
    TfrmNotaFiscal* Abre() {
        EXPECT_TRUE(AbrePorTeclas("mamEntradas"));
        auto* j = EsperaJanela<TfrmNotaFiscal>();
        EXPECT_NE(j, nullptr);
        // The size it takes on a 1366 x 768 screen.
        if (j) j->resize(1366 - 16, 768 - 40);
        return j;
    }
    QString Falas() const { return dialogos.Textos().join('|'); }
    // The open invoice 2002 of 1.500,00 (model "NF", CFOP 1102) without items, issued on 01/12/2026.
    static void NotaSemItens(const QString& num = "2002") {
        ExecutaSQL("Insert into NF (CodFor, NumNF, Serie, DtEmissao, DtEntrada, CodCondPag, TipoNF, Modelo, TotalItens, TotalNota,"
                   " CodNat, Status, Tipo) values (1, ?, '1', '2026-12-01', '2026-12-02', 3, 0, 0, 1500, 1500, 1, 'N', 0)",
                   {num});
    }
    void CarregaParaAlterar(TfrmNotaFiscal* j, const QString& num) {
        Ativa(j);
        Tecla(Qt::Key_A, Qt::ControlModifier);
        ASSERT_TRUE(EsperaFoco("mseCodFor"));
        Digita("1");
        Tecla(Qt::Key_Return);
        ASSERT_EQ(NomeFoco(), "mseNumNF");
        Digita(num);
        Tecla(Qt::Key_Return);
        ASSERT_EQ(j->Modo, "A") << Falas().toStdString();
    }
    // F2 and the order typed in its dialog, confirmed with Alt+C.
    void ImportaPedido(TfrmNotaFiscal* j, const QString& pedido) {
        roteiro.Quando<TfrmImportaPedCompra>([pedido](TfrmImportaPedCompra* d) {
            Digita(pedido);
            Tecla(Qt::Key_Return);
            EXPECT_TRUE(Espera([&] { return Foco() && Foco()->objectName() != "dbleCodPed"; }));
            EXPECT_TRUE(TeclaDoBotao(d->findChild<QPushButton*>("btnConfirmar"), Qt::Key_C));
            // A refusal keeps the dialog open: Esc leaves it.
            if (QApplication::activeModalWidget() == d) Tecla(Qt::Key_Escape);
        });
        Ativa(j);
        Tecla(Qt::Key_F2);
        ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
            << roteiro.Pendentes().toStdString();
    }
    // The names Tab reaches from the focused control, until it comes back to it.
    static QStringList Volta(Qt::KeyboardModifiers mod = Qt::NoModifier, int limite = 200) {
        QStringList nomes;
        QWidget* inicio = Foco();
        for (int i = 0; i < limite; ++i) {
            nomes << NomeFoco();
            Tecla(Qt::Key_Tab, mod);
            if (Foco() == inicio) break;
        }
        return nomes;
    }
    // Reading order on the screen: each control below the one before it, or on the same line to its right.
    static QString ForaDaOrdem(QWidget* janela, const QStringList& nomes) {
        QPoint antes(-1, -1);
        QString anterior;
        for (const QString& n : nomes) {
            auto* w = janela->findChild<QWidget*>(n);
            if (!w) return "sem " + n;
            const QRect r(w->mapTo(janela, QPoint(0, 0)), w->size());
            const QPoint p(r.left(), r.center().y());
            const bool mesmaLinha = std::abs(p.y() - antes.y()) < 8;
            if (!anterior.isEmpty() && (p.y() < antes.y() - 8 || (mesmaLinha && p.x() <= antes.x())))
                return anterior + " -> " + n;
            antes = p;
            anterior = n;
        }
        return QString();
    }
    // A product chosen in the item editor by its maker's reference.
    void Produto(TfrmNotaFiscal* j, const QString& ref) {
        Tecla(Qt::Key_I, Qt::AltModifier);
        ASSERT_TRUE(EsperaFoco("dbleCodProFabr")) << NomeFoco().toStdString() << Falas().toStdString();
        Digita(ref);
        Tecla(Qt::Key_Return);
        ASSERT_FALSE(Controle<QLineEdit>(j, "edtCodPro")->text().isEmpty()) << Falas().toStdString();
        ASSERT_EQ(NomeFoco(), "edtQtd");
    }
};

const QStringList kCabecalho = {"mseCodFor",     "dbleNomeFor", "mseDtEmissao",   "mseDtEntrada",  "mseNumNF",    "mseSerie",
                                "mseSubSerie",   "mseCodCondPag", "dbleDesCondPag", "btnPersonaliza"};
const QStringList kValores = {"edtValorItens", "edtDesconto", "edtBICMS",   "edtVICMS",    "edtBSubTribut",  "edtVRetido",
                              "edtVFrete",     "edtICMSFrete", "cbbFreteInc", "edtBIPI",    "edtVIPI",        "edtIPIEmb",
                              "edtVSeguro",    "edtDespAce",  "edtTotalNota", "edtValorIsento", "edtValorOutros"};
const QStringList kFiscal = {"cbbTipoNF", "cbbModelo", "mseCodFiscal", "dbleDesNat", "ckbFreteBCICMS", "ckbSeguroBCICMS",
                             "ckbDespAceBCICMS", "ckbFreteBCIPI", "ckbSeguroBCIPI", "ckbDespAceBCIPI"};
const QStringList kEditor = {"dbleReferenciaInterna", "dbleCodProFabr", "dbleDescricao",   "dbleCodBarras", "edtClassFiscal",
                             "cbbOrigem",      "cbbTributacao", "mseCFOPItem",     "edtDesNatItem", "edtQtd",
                             "edtQtdEmb",      "edtValUnit",    "edtPerDesc",      "edtVlrDesc",    "edtVlrItem",
                             "edtPerICMS",     "edtBaseICMS",   "edtVlrICMS",      "edtPerIPI",     "edtVlrIPI",
                             "edtMVA",         "edtBaseST",     "edtValorST",      "edtVlrFrete",   "edtVlrOutrasDesp",
                             "edtVlrSeguro",   "edtTotalItem",  "cbbAltPreCusto",  "cbbAltEstoque"};

}  // namespace

// Tab walks the window as it reads, Shift+Tab walks it back, and Enter follows the header as the
// buyer types it: the supplier to the issue date, the condition to "Valor Itens R$", the amounts one
// after the other to "Total Nota R$" (where a typed total lands), then the kind and the CFOP.
TEST_F(NotaFiscalTecladoDb, TabSegueATelaEEnterOCabecalho) {
    TfrmNotaFiscal* j = Abre();
    ASSERT_NE(j, nullptr);
    Ativa(j);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("mseCodFor"));
    const QStringList tab = Volta();
    QStringList pagina = kCabecalho + kValores + kFiscal;
    EXPECT_EQ(tab.mid(0, pagina.size()), pagina);
    EXPECT_EQ(ForaDaOrdem(j, pagina), "");
    // Then the items, the item buttons and the status line, the tool bar and the page tabs.
    EXPECT_EQ(tab.mid(pagina.size()), QStringList({"stgItens", "btnIncluirItem", "btnAlterarItem", "btnExcluirItem", "btnAlternar",
                                                   "btnAnterior", "btnProximo", "btnConfirmar", "btnLimpar", "btnIncluir", "btnAlterar",
                                                   "btnExcluir", "btnPesquisar", "btnListar", "btnFechaNota", "btnXML", "btnSair",
                                                   "qt_tabwidget_tabbar"}));
    QStringList volta = Volta(Qt::ShiftModifier);
    volta.move(0, volta.size() - 1);
    std::reverse(volta.begin(), volta.end());
    EXPECT_EQ(volta, tab);

    // Enter, as the buyer types the paper invoice.
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(NomeFoco(), "mseDtEmissao");
    Digita("01122026");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "mseDtEntrada");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(NomeFoco(), "mseNumNF");
    Digita("1001");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(NomeFoco(), "mseSerie");
    Digita("1");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "mseSubSerie");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(NomeFoco(), "mseCodCondPag");
    Digita("3");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(NomeFoco(), "edtValorItens");
    Digita("4.000,00");
    QStringList caminho;
    for (int i = 0; i < 20 && NomeFoco() != "edtTotalNota"; ++i) {
        Tecla(Qt::Key_Return);
        caminho << NomeFoco();
    }
    EXPECT_EQ(caminho, kValores.mid(1, kValores.indexOf("edtTotalNota")));
    Digita("1.234,56");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "edtTotalNota")->text(), "1.234,56");
    EXPECT_EQ(Controle<QLineEdit>(j, "edtVRetido")->text(), "0,00");
    EXPECT_EQ(Controle<QLineEdit>(j, "edtValorItens")->text(), "4.000,00");
    EXPECT_EQ(NomeFoco(), "edtValorIsento");
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "cbbTipoNF");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "cbbModelo");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(NomeFoco(), "mseCodFiscal");
    Digita("1102");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "mseCodFiscal");
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDesNat")->text(), "COMPRA PARA COMERCIALIZACAO");
    EXPECT_TRUE(dialogos.Mensagens.empty()) << Falas().toStdString();
    // The carrier, on its page, goes on to the invoice's CFOP.
    ExecutaSQL("Insert into Transportadoras (CodTrans, NomeTrans) values (7, 'RODONAVES')");
    ASSERT_TRUE(DigitaNoCampo(Controle<QLineEdit>(j, "mseCodTrans"), "7"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleNomeTrans")->text(), "RODONAVES");
    EXPECT_EQ(Controle<QTabWidget>(j, "pgcNota")->currentWidget(), Controle<QWidget>(j, "tabNF"));
    EXPECT_TRUE(EsperaFoco("mseCodFiscal")) << NomeFoco().toStdString();
    // Every caption of the amounts sits at the left of its field, on its line.
    for (const QString& e : kValores) {
        QString l = e;
        l.replace(0, 3, "lbl");
        auto* rotulo = Controle<QLabel>(j, l.toLatin1().constData());
        auto* campo = Controle<QWidget>(j, e.toLatin1().constData());
        ASSERT_TRUE(rotulo && campo);
        const QRect a(rotulo->mapTo(j, QPoint()), rotulo->size()), b(campo->mapTo(j, QPoint()), campo->size());
        EXPECT_LE(a.right(), b.left()) << l.toStdString();
        EXPECT_LT(std::abs(a.center().y() - b.center().y()), 6) << l.toStdString();
        EXPECT_GE(rotulo->width(), rotulo->sizeHint().width()) << l.toStdString();
    }
    EXPECT_TRUE(SalvaTela(j, "notafiscal_teclado/cabecalho.png"));
}

// The item editor by Tab: from its first field through every field in the order of the screen to
// "Con&firmar"; the CFOP is two Shift+Tab away from the quantity the product leaves the focus on.
TEST_F(NotaFiscalTecladoDb, TabNoEditorDoItem) {
    NotaSemItens();
    TfrmNotaFiscal* j = Abre();
    ASSERT_NE(j, nullptr);
    CarregaParaAlterar(j, "2002");
    Produto(j, "VL-40");
    Tecla(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(NomeFoco(), "edtDesNatItem");
    Tecla(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(NomeFoco(), "mseCFOPItem");
    EXPECT_EQ(Controle<QLineEdit>(j, "mseCFOPItem")->text(), "1102");
    Controle<QWidget>(j, "dbleReferenciaInterna")->setFocus();
    QStringList tab;
    for (int i = 0; i < 40 && NomeFoco() != "btnConfirmarItem"; ++i) {
        tab << NomeFoco();
        Tecla(Qt::Key_Tab);
    }
    EXPECT_EQ(tab, kEditor);
    EXPECT_EQ(ForaDaOrdem(j, kEditor), "");
    EXPECT_EQ(NomeFoco(), "btnConfirmarItem");
    EXPECT_TRUE(SalvaTela(j, "notafiscal_teclado/editor.png"));
}

// Items from two purchase orders by F2 carry the header's CFOP, so F8 closes the invoice; the payable
// is kept under the configured account of purchase entries (the supplier has none of his own).
// The first order taken again, after the second, is refused and appends nothing.
TEST_F(NotaFiscalTecladoDb, PedidosPorF2FechamCofOCFOPDoCabecalho) {
    NotaSemItens();
    ExecutaSQL("Update NF set TotalItens = 6502, TotalNota = 6502 Where NumNF = '2002'");
    TfrmNotaFiscal* j = Abre();
    ASSERT_NE(j, nullptr);
    CarregaParaAlterar(j, "2002");
    ImportaPedido(j, "31");
    ImportaPedido(j, "32");
    EXPECT_EQ(ValorSQL("Select List(NumItem || ':' || CodPro || ':' || CodNat) from (Select * from ItemNF Order by NumItem)").toString(),
              "1:41:1,2:40:1");
    EXPECT_TRUE(dialogos.Mensagens.empty()) << Falas().toStdString();
    ImportaPedido(j, "31");
    EXPECT_EQ(Falas(), "O pedido de compra 31 já foi importado nesta nota fiscal!");
    EXPECT_EQ(ValorSQL("Select Count(*) from ItemNF").toInt(), 2);
    EXPECT_EQ(ValorSQL("Select List(CodPedCompra) from (Select * from NfPedidosCompra Order by CodPedCompra)").toString(), "31,32");
    dialogos.Mensagens.clear();
    // Every column of the items is on screen, its title whole.
    auto* itens = Controle<QTableWidget>(Controle<QWidget>(j, "pagGrade"), "stgItens");
    for (int c = 0; c < itens->columnCount(); ++c)
        EXPECT_GE(itens->columnWidth(c), itens->horizontalHeader()->sectionSizeHint(c)) << itens->horizontalHeaderItem(c)->text().toStdString();
    EXPECT_LE(itens->horizontalHeader()->sectionViewportPosition(15) + itens->columnWidth(15), itens->viewport()->width());
    EXPECT_TRUE(SalvaTela(j, "notafiscal_teclado/itens.png"));

    // The header's totals as on the paper, then F8.
    ASSERT_TRUE(DigitaNoCampo(Controle<QLineEdit>(j, "edtValorItens"), "6.502,00"));
    ASSERT_TRUE(DigitaNoCampo(Controle<QLineEdit>(j, "edtTotalNota"), "6.502,00"));
    Tecla(Qt::Key_F8);
    TfrmFechamentoNF* f = j->Fechamento();
    ASSERT_TRUE(f->isVisible()) << Falas().toStdString();
    EXPECT_TRUE(SalvaTela(j, "notafiscal_teclado/fechamento.png"));
    // Every title of the closing list is read whole.
    auto* lista = Controle<QTableWidget>(f, "stgItens");
    for (int c = 1; c < lista->columnCount(); ++c)
        EXPECT_GE(lista->columnWidth(c), lista->horizontalHeader()->sectionSizeHint(c))
            << lista->horizontalHeaderItem(c)->text().toStdString();
    EXPECT_LE(lista->horizontalHeader()->sectionViewportPosition(13) + lista->columnWidth(13), lista->viewport()->width());
    dialogos.Respostas = {true, true, false};
    Ativa(j);
    QTest::mouseClick(Controle<QPushButton>(f, "btnFechar"), Qt::LeftButton);
    ASSERT_TRUE(Espera([] { return ValorSQL("Select Status from NF Where NumNF = '2002'").toString() == "S"; }))
        << Falas().toStdString() << dialogos.Perguntas.join('|').toStdString();
    EXPECT_FALSE(Falas().contains("CFOP")) << Falas().toStdString();
    EXPECT_EQ(ValorSQL("Select CodConta from CtPagar Where CodFor = 1 and Documento = '2002'").toInt(),
              ValorSQL("Select CodContaEntradas from Config").toInt());
    EXPECT_EQ(ValorSQL("Select DescConta from PlanoCtContas p join CtPagar c on c.CodConta = p.CodConta").toString(),
              "COMPRAS DE MERCADORIAS");
    EXPECT_DOUBLE_EQ(ValorSQL("Select Sum(ValPrest) from CtItPag Where Documento = '2002'").toDouble(), 6502);

    // The payables register's settlement proposes that account.
    AbreMenu("mamCtPagar");
    auto* cp = EsperaJanela<TfrmContasPagar>();
    ASSERT_NE(cp, nullptr);
    QTest::mouseClick(cp->Botao("btnAlterar"), Qt::LeftButton);
    ASSERT_TRUE(EsperaFoco("edtCodFor"));
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocumento"));
    Digita("2002");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return cp->cdsDetalhe->Linhas() == 2; })) << Falas().toStdString();
    ASSERT_TRUE(ClicaNaGrade(Controle<QTableView>(cp, "dbgDetalhe")));
    QString conta, nomeConta;
    roteiro.Quando<TfrmBaixaFinanceiro>([&](TfrmBaixaFinanceiro* d) {
        conta = Controle<QLineEdit>(d, "edtCodConta")->text();
        nomeConta = Controle<QLineEdit>(d, "dbleConta")->text();
        Tecla(Qt::Key_Escape);
    });
    ASSERT_TRUE(AcionaPorTecla(Controle<QPushButton>(cp, "btnBaixar")));
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
        << roteiro.Pendentes().toStdString();
    EXPECT_EQ(conta, ValorSQL("Select CodContaEntradas from Config").toString());
    EXPECT_EQ(nomeConta, "COMPRAS DE MERCADORIAS");
}

// An item whose classification is not registered: leaving the field says so and keeps the focus;
// "Con&firmar" refuses it and writes nothing (the editor stays on the new item); fixed, it is
// written once, and its product takes the classification.
TEST_F(NotaFiscalTecladoDb, ItemComClassificacaoDesconhecidaGravadoUmaVez) {
    NotaSemItens();
    TfrmNotaFiscal* j = Abre();
    ASSERT_NE(j, nullptr);
    CarregaParaAlterar(j, "2002");
    Produto(j, "VL-40");
    Digita("10");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([] { return NomeFoco() == "edtQtdEmb"; }));
    Tecla(Qt::Key_Return);
    Digita("150");
    Tecla(Qt::Key_Return);
    for (int i = 0; i < 10 && NomeFoco() != "edtClassFiscal"; ++i) Tecla(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(NomeFoco(), "edtClassFiscal");
    EXPECT_EQ(Controle<QLineEdit>(j, "edtClassFiscal")->text(), "40169990");
    Tecla(Qt::Key_End);
    Tecla(Qt::Key_Home, Qt::ShiftModifier);
    Digita("99999999");
    Tecla(Qt::Key_Tab);
    EXPECT_TRUE(Espera([] { return NomeFoco() == "edtClassFiscal"; }));
    EXPECT_EQ(Falas(), "Classificação fiscal não encontrada!");
    dialogos.Mensagens.clear();
    ASSERT_TRUE(TeclaDoBotao(Controle<QPushButton>(j, "btnConfirmarItem"), Qt::Key_F));
    EXPECT_EQ(Falas(), "Classificação fiscal não encontrada!");
    EXPECT_EQ(ValorSQL("Select Count(*) from ItemNF").toInt(), 0);
    EXPECT_EQ(ValorSQL("Select CodFiscal from Produtos Where CodPro = 40").toString(), "40169990");
    EXPECT_EQ(j->ModoItem(), "I");
    EXPECT_EQ(NomeFoco(), "edtClassFiscal");

    // Part of the code, Enter: the two it begins with are listed and the second is chosen.
    dialogos.Mensagens.clear();
    QStringList listados;
    roteiro.Quando<TfrmDbzLookupEditForm>([&](TfrmDbzLookupEditForm* l) {
        auto* m = l->dbgrList()->model();
        for (int r = 0; r < m->rowCount(); ++r) listados << m->data(m->index(r, 0)).toString();
        Tecla(Qt::Key_Down);
        Tecla(Qt::Key_Down);
        Tecla(Qt::Key_Return);
    });
    Tecla(Qt::Key_End);
    Tecla(Qt::Key_Home, Qt::ShiftModifier);
    Digita("870830");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(listados, QStringList({"87083010", "87083090"}));
    EXPECT_EQ(Controle<QLineEdit>(j, "edtClassFiscal")->text(), "87083090");
    EXPECT_TRUE(EsperaFoco("cbbOrigem")) << NomeFoco().toStdString();
    ASSERT_TRUE(TeclaDoBotao(Controle<QPushButton>(j, "btnConfirmarItem"), Qt::Key_F));
    EXPECT_TRUE(dialogos.Mensagens.empty()) << Falas().toStdString();
    EXPECT_EQ(ValorSQL("Select List(NumItem || ':' || CodPro || ':' || Cast(Qtd as Integer) || ':' || Cast(ValUnit as Integer)) from ItemNF").toString(), "1:40:10:150");
    EXPECT_EQ(ValorSQL("Select CodFiscal from Produtos Where CodPro = 40").toString(), "87083090");
    EXPECT_TRUE(j->ModoItem().isEmpty());
}

// The look-ups of the header and of the item: the supplier by part of his trade name, an unknown
// code said and kept, F4 on the condition's code opens its list, the item's CFOP by its description.
TEST_F(NotaFiscalTecladoDb, BuscasPorParteDoNome) {
    NotaSemItens();
    TfrmNotaFiscal* j = Abre();
    ASSERT_NE(j, nullptr);
    Ativa(j);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("mseCodFor"));
    Digita("99");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "mseCodFor");
    Tecla(Qt::Key_Tab);
    EXPECT_TRUE(Espera([] { return NomeFoco() == "mseCodFor"; }));
    EXPECT_EQ(Falas(), "Registro não encontrado!|Registro não encontrado!");
    dialogos.Mensagens.clear();
    Tecla(Qt::Key_Backspace);
    Tecla(Qt::Key_Backspace);
    Tecla(Qt::Key_Return);
    ASSERT_EQ(NomeFoco(), "dbleNomeFor");
    Digita("DP AUTO");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "mseCodFor")->text(), "1");
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleNomeFor")->text(), "DISTRIBUIDORA PAULISTA");
    EXPECT_EQ(NomeFoco(), "mseDtEmissao");
    Digita("01122026");
    for (int i = 0; i < 10 && NomeFoco() != "mseCodCondPag"; ++i) Tecla(Qt::Key_Tab);
    ASSERT_EQ(NomeFoco(), "mseCodCondPag");
    QStringList condicoes;
    roteiro.Quando<TfrmDbzLookupEditForm>([&](TfrmDbzLookupEditForm* l) {
        auto* m = l->dbgrList()->model();
        for (int r = 0; r < m->rowCount(); ++r) condicoes << m->data(m->index(r, 0)).toString();
        Tecla(Qt::Key_Down);
        Tecla(Qt::Key_Return);
    });
    Tecla(Qt::Key_F4);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(condicoes, QStringList({"30/60"}));
    EXPECT_EQ(Controle<QLineEdit>(j, "mseCodCondPag")->text(), "3");
    EXPECT_TRUE(EsperaFoco("edtValorItens")) << NomeFoco().toStdString();
    EXPECT_TRUE(dialogos.Mensagens.empty()) << Falas().toStdString();

    // The item's CFOP by the beginning of its description.
    Tecla(Qt::Key_Escape);
    ASSERT_TRUE(Espera([] { return frmNotaFiscal == nullptr; }));
    j = Abre();
    ASSERT_NE(j, nullptr);
    CarregaParaAlterar(j, "2002");
    Produto(j, "VL-41");
    Tecla(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(NomeFoco(), "edtDesNatItem");
    Tecla(Qt::Key_End);
    Tecla(Qt::Key_Home, Qt::ShiftModifier);
    Digita("COMPRA DE M");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "mseCFOPItem")->text(), "1556");
    EXPECT_EQ(Controle<QLineEdit>(j, "edtDesNatItem")->text(), "COMPRA DE MATERIAL PARA USO");
    EXPECT_EQ(NomeFoco(), "edtQtd");
    EXPECT_TRUE(dialogos.Mensagens.empty()) << Falas().toStdString();
}

// F12 in the item editor: a product another user holds is refused and the focus stays where the
// buyer was; a free one is taken and the focus goes to "Quantidade".
TEST_F(NotaFiscalTecladoDb, F12ComProdutoTravadoDeixaOFoco) {
    NotaSemItens();
    ExecutaSQL("Update Produtos set TravaProd = 'S', UsuarioAtivo = 'BETO' Where CodPro = 41");
    TfrmNotaFiscal* j = Abre();
    ASSERT_NE(j, nullptr);
    CarregaParaAlterar(j, "2002");
    Produto(j, "VL-40");
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_Return);
    ASSERT_EQ(NomeFoco(), "edtValUnit");
    auto pesquisa = [&](const QString& codigo) {
        roteiro.Quando<TfrmPesquisaProduto>(
            [codigo](TfrmPesquisaProduto* p) {
                ASSERT_TRUE(DigitaNoCampo(p->findChild<QLineEdit*>("mseCodigo"), codigo));
                Tecla(Qt::Key_Return);
                EXPECT_TRUE(Espera([&] { return NomeFoco() == "dbgProdutos" && !p->PesquisaEmAndamento(); }));
                Tecla(Qt::Key_Return);
            },
            "pesquisa de produtos");
        Tecla(Qt::Key_F12);
        ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
            << roteiro.Pendentes().toStdString();
        Ativa(j);
    };
    pesquisa("41");
    EXPECT_EQ(Falas(), "Produto travado pelo usuário BETO");
    EXPECT_EQ(Controle<QLineEdit>(j, "edtCodPro")->text(), "40");
    EXPECT_EQ(NomeFoco(), "edtValUnit");
    dialogos.Mensagens.clear();
    ExecutaSQL("Update Produtos set TravaProd = 'N', UsuarioAtivo = null Where CodPro = 41");
    pesquisa("41");
    EXPECT_TRUE(dialogos.Mensagens.empty()) << Falas().toStdString();
    EXPECT_EQ(Controle<QLineEdit>(j, "edtCodPro")->text(), "41");
    EXPECT_EQ(NomeFoco(), "edtQtd");
}

// "&Incluir NFe" on "Notas referenciadas": the customer by his code, F4 lists his NF-e, one issued
// after the purchase invoice is refused, the one before it is recorded and shown with its customer,
// date, number and key; a cancelled one is not offered.
TEST_F(NotaFiscalTecladoDb, NotaReferenciadaPelaBusca) {
    NotaSemItens();
    ExecutaSQL("Update NF set TipoNF = 6 Where NumNF = '2002'");
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli, NomeFantCli) values (5, 'AUTO PECAS SILVA LTDA', 'SILVA')");
    const char* chave = "35261112345678000195550010000001201000001207";
    ExecutaSQL("Insert into NfVenda (NumNF, Serie, CodCli, DataEmi, TotalNota, Status, ChaveNFe) values (120, '1', 5, '2026-11-20', 1234.56, 1, ?)",
               {QString(chave)});
    ExecutaSQL("Insert into NfVenda (NumNF, Serie, CodCli, DataEmi, TotalNota, Status) values (121, '1', 5, '2026-12-05', 99.9, 1)");
    ExecutaSQL("Insert into NfVenda (NumNF, Serie, CodCli, DataEmi, TotalNota, Status) values (122, '1', 5, '2026-11-21', 10, 0)");
    TfrmNotaFiscal* j = Abre();
    ASSERT_NE(j, nullptr);
    CarregaParaAlterar(j, "2002");
    auto* paginas = Controle<QTabWidget>(j, "pgcNota");
    paginas->setCurrentWidget(Controle<QWidget>(j, "tabReferenciadas"));
    ASSERT_TRUE(ClicaNaGrade(Controle<QTableWidget>(j, "grdReferenciadas")));
    Tecla(Qt::Key_Tab);
    ASSERT_EQ(NomeFoco(), "btnIncluirNFe");
    QStringList listadas;
    roteiro.Quando<TfrmDinamico>([&](TfrmDinamico* d) {
        EXPECT_EQ(d->windowTitle(), "Nf referenciada");
        EXPECT_EQ(NomeFoco(), "edtCodCli");
        Digita("5");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(d->findChild<QLineEdit*>("dbleNomeCli")->text(), "AUTO PECAS SILVA LTDA");
        EXPECT_EQ(NomeFoco(), "dbleNumNFRef");
        // F4: the customer's NF-e that count, the newest first; the first (issued after the entry) is refused.
        TRoteiro lista;
        lista.Quando<TfrmDbzLookupEditForm>([&](TfrmDbzLookupEditForm* l) {
            auto* m = l->dbgrList()->model();
            for (int r = 0; r < m->rowCount(); ++r) listadas << m->data(m->index(r, 0)).toString();
            Tecla(Qt::Key_Down);
            Tecla(Qt::Key_Return);
        });
        Tecla(Qt::Key_F4);
        EXPECT_TRUE(Espera([&] { return lista.Concluido() && QApplication::activeModalWidget() == d; })) << lista.Pendentes().toStdString();
        EXPECT_EQ(Falas(), "Data da nota referenciada deve ser menor que data da nota de entrada!");
        EXPECT_TRUE(d->findChild<QLineEdit*>("dbleNumNFRef")->text().isEmpty());
        Reativa(d);
        Digita("120");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(d->findChild<QLabel*>("lblDadosNFRef")->text(), "Emissão 20/11/2026  -  Total 1.234,56");
        EXPECT_TRUE(SalvaTela(d, "notafiscal_teclado/referenciada.png"));
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    Tecla(Qt::Key_Space);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
        << roteiro.Pendentes().toStdString();
    EXPECT_EQ(listadas, QStringList({"121", "120"}));
    EXPECT_EQ(ValorSQL("Select NumNfRef from NfEntRef Where CodFor = 1 and NumNF = '2002'").toInt(), 120);
    auto* g = Controle<QTableWidget>(j, "grdReferenciadas");
    ASSERT_EQ(g->rowCount(), 1);
    QStringList linha;
    for (int c = 0; c < 4; ++c) linha << g->item(0, c)->text();
    EXPECT_EQ(linha, QStringList({"AUTO PECAS SILVA LTDA", "20/11/2026", "120", chave}));
    EXPECT_TRUE(Controle<QPushButton>(j, "btnExcluirNFe")->isEnabled());
    EXPECT_TRUE(SalvaTela(j, "notafiscal_teclado/referenciadas.png"));
}
