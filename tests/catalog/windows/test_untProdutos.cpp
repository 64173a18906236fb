#include "catalog/pesquisa/windows/untFiltraProdutos.h"
#include "catalog/windows/ApoioJanelas.h"
#include "catalog/windows/untEditaAplicacoes.h"
#include "catalog/windows/untProdutos.h"
#include "foundation/BiblioBanco.h"
#include "foundation/windows/untLista.h"
#include "platform/windows/ApoioModal.h"
#include "pricing/windows/untAnalisePreco.h"
#include "foundation/Configuracao.h"
#include "foundation/Sessao.h"
#include "support/BancoTeste.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTableView>
#include <QTabBar>
#include <memory>
#include <stdexcept>

using namespace orv;

namespace {
template <class T>
T* Campo(QObject* janela, const char* nome) {
    T* w = janela->findChild<T*>(QLatin1String(nome));
    if (!w) throw std::runtime_error(std::string("controle ausente: ") + nome);
    return w;
}
// A click on the row's second cell, then Enter, as a person picks a row of a grid.
void ClicaEEntra(QAbstractItemView* g, int linha) {
    ASSERT_TRUE(orvteste::Reativa(g->window()));
    const QRect r = g->visualRect(g->model()->index(linha, 1));
    ASSERT_TRUE(r.isValid()) << "linha " << linha << " fora da vista";
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(g->currentIndex().row(), linha);
    ASSERT_TRUE(orvteste::Espera([g] { return g->hasFocus(); }, 10000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}
}  // namespace

// The product window opened from the real main window by its menu entry, logged in as ANA; modes
// by the window's keys, fields clicked and typed, buttons clicked.
class JanelaProdutosDb : public orvteste::JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into Unidades (CodUn, DesUn) values ('PC', 'PECA')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA', 1, 1, 0)");
        ExecutaSQL("Insert into ClassFiscal (ClassFiscal, DescClass) values ('85111000', 'VELAS DE IGNICAO')");
        EscolheLinha() = [](const QString&, const QStringList&, const QList<QVariantList>& l) -> std::optional<QVariantList> {
            if (l.isEmpty()) return std::nullopt;
            return l.first();
        };
        Abre();
    }
    void TearDown() override {
        EscolheLinha() = EscolheLinhaPadrao;
        JanelaPrincipalDb::TearDown();
    }
    void Abre() {
        ASSERT_TRUE(AbrePorTeclas(QStringLiteral("mamProdutos")));
        frm = EsperaJanela<TfrmProdutos>();
        ASSERT_NE(frm, nullptr);
    }
    // Ctrl and the mode's letter, as the window's "Operações" menu offers them.
    void Modo(Qt::Key letra) {
        if (!orvteste::Reativa(frm)) throw std::runtime_error("janela de produtos inativa");
        orvteste::Tecla(letra, Qt::ControlModifier);
    }
    // A step that cannot be taken ends the test there (thrown: the test fails with the reason).
    void Confirma() {
        if (!orvteste::TeclaDoBotao(Campo<QAbstractButton>(frm, "btnConfirmar"), Qt::Key_C))
            throw std::runtime_error("Alt+C sem efeito");
    }
    // A click on the page's tab.
    void Pagina(const char* nome) {
        auto* paginas = Campo<QTabWidget>(frm, "pgcProdutos");
        orvteste::MostraPaginaDe(Campo<QWidget>(frm, nome));
        ASSERT_EQ(paginas->currentWidget()->objectName(), nome);
    }
    void Preenche(const char* campo, const QString& texto) {
        if (!orvteste::DigitaNoCampo(Campo<QLineEdit>(frm, campo), texto)) throw std::runtime_error(campo);
    }
    // Leaves the focused field with Tab.
    void Sai() {
        orvteste::Reativa(frm);
        orvteste::Tecla(Qt::Key_Tab);
    }
    void Enter() {
        orvteste::Reativa(frm);
        orvteste::Tecla(Qt::Key_Return);
    }
    void Clica(const char* botao) {
        auto* b = Campo<QAbstractButton>(frm, botao);
        if (!orvteste::Reativa(frm) || !b->isVisible() || !b->isEnabled()) throw std::runtime_error(std::string("botão fora do alcance: ") + botao);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void PreencheNovo(const QString& ref, const QString& estoque) {
        Pagina("tabGeral");
        Modo(Qt::Key_I);
        Preenche("dbleCodProFabr", ref);
        Preenche("mseCodFabr", "1");
        Preenche("mseCodDescPro", "1");
        Preenche("mseCodUn", "PC");
        Preenche("edtClassFiscal", "85111000");
        Preenche("mseEstoque", estoque);
        Pagina("tabGeral");
    }
    int Conta(const QString& sql) { return ValorSQL(sql).toInt(); }
    TfrmProdutos* frm = nullptr;
};

// Every page, brought up by a click on its tab, fits the shop's screen with each of its controls
// whole inside the page (a control cut by the page's edge cannot be read or reached).
TEST_F(JanelaProdutosDb, PaginasEmCapturas) {
    PreencheNovo("BPR6ES", "4,00");
    EXPECT_LE(frm->frameGeometry().width(), 1366);
    EXPECT_LE(frm->frameGeometry().height(), 768);
    auto* paginas = Campo<QTabWidget>(frm, "pgcProdutos");
    ASSERT_GE(paginas->count(), 2);
    for (int i = 0; i < paginas->count(); ++i) {
        QTest::mouseClick(paginas->tabBar(), Qt::LeftButton, {}, paginas->tabBar()->tabRect(i).center());
        ASSERT_EQ(paginas->currentIndex(), i);
        QWidget* pagina = paginas->widget(i);
        SCOPED_TRACE(pagina->objectName().toStdString());
        int controles = 0;
        for (QWidget* w : pagina->findChildren<QWidget*>()) {
            if (!w->isVisible() || w->parentWidget() != pagina) continue;
            ++controles;
            const QRect r(w->mapTo(pagina, QPoint(0, 0)), w->size());
            EXPECT_TRUE(pagina->rect().contains(r)) << w->objectName().toStdString() << " fora da página";
        }
        EXPECT_GT(controles, 0);
        EXPECT_TRUE(orvteste::SalvaTela(frm, QString("produtos/pagina%1.png").arg(i)));
    }
}

TEST_F(JanelaProdutosDb, InclusaoPelaJanelaGravaProdutoEMovimento) {
    EXPECT_FALSE(Campo<QLineEdit>(frm, "mseEstoque")->isEnabled());  // nothing chosen yet
    PreencheNovo("BPR6ES", "4,00");
    EXPECT_EQ(Campo<QLabel>(frm, "lblStatus")->text(), QString("Inclusão"));
    EXPECT_EQ(Campo<QComboBox>(frm, "cbbTributacao")->currentText().left(2), QString("60"));
    EXPECT_TRUE(Campo<QAbstractButton>(frm, "btnCopiaProd")->isEnabled());
    Confirma();
    EXPECT_TRUE(dialogos.Mensagens.empty()) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Conta("Select Count(1) From Produtos"), 1);
    EXPECT_EQ(ValorSQL("Select Tributacao From Produtos").toInt(), 60);
    EXPECT_EQ(ValorSQL("Select PermiteDesc From Produtos").toString(), QString("N"));
    EXPECT_EQ(ValorSQL("Select QtdAtual From ProdutosMov").toDouble(), 4.0);
    // Ready for the next new product.
    EXPECT_EQ(frm->Modo, QString("I"));
    EXPECT_TRUE(Campo<QLineEdit>(frm, "dbleCodProFabr")->text().isEmpty());
}

TEST_F(JanelaProdutosDb, ValidacaoNaOrdemESemGravar) {
    Modo(Qt::Key_I);
    Confirma();
    ASSERT_EQ(dialogos.Mensagens.size(), 1u);
    EXPECT_EQ(dialogos.Mensagens[0].Texto, QString("Fabricante deve ser informado!"));
    PreencheNovo("X1", "0");
    Preenche("edtICMS", "18,01");
    dialogos.Respostas = {false};
    Confirma();
    EXPECT_EQ(dialogos.Perguntas.value(0), QString("Valor do ICMS : 18,01. Confirma?"));
    EXPECT_EQ(Conta("Select Count(1) From Produtos"), 0);
    EXPECT_EQ(Campo<QLineEdit>(frm, "dbleCodProFabr")->text(), QString("X1"));  // the window keeps what is on screen
}

TEST_F(JanelaProdutosDb, AlteracaoTravaEExigeMotivoDoEstoque) {
    PreencheNovo("R1", "10,00");
    Confirma();
    Modo(Qt::Key_A);
    Preenche("mseCodPro", "1");
    Enter();
    EXPECT_EQ(ValorSQL("Select UsuarioAtivo From Produtos").toString(), QString("ANA"));
    EXPECT_TRUE(Campo<QLineEdit>(frm, "mseEstoque")->isEnabled());
    EXPECT_EQ(Campo<QLineEdit>(frm, "mseEstoque")->text(), QString("10,00"));
    // Another user cannot open it meanwhile.
    {
        // A second product window, as on another workstation: Ctrl+A, the code and Enter.
        TfrmProdutos outra;
        outra.Direito = frm->Direito;
        outra.show();
        ASSERT_TRUE(orvteste::Reativa(&outra));
        orvteste::Tecla(Qt::Key_A, Qt::ControlModifier);
        ASSERT_EQ(outra.Modo, QString("A"));
        ASSERT_TRUE(orvteste::DigitaNoCampo(Campo<QLineEdit>(&outra, "mseCodPro"), "1"));
        orvteste::Tecla(Qt::Key_Return);
        ASSERT_FALSE(dialogos.Mensagens.empty());
        EXPECT_EQ(dialogos.Mensagens.back().Texto,
                  QString("Não foi possível buscar o produto!\r\nEle está sendo alterado pelo usuário ANA!"));
        EXPECT_TRUE(Campo<QLineEdit>(&outra, "dbleCodProFabr")->text().isEmpty());   // nothing loaded
        EXPECT_FALSE(outra.CarregaProduto("1"));
        outra.close();
    }
    Preenche("mseEstoque", "12,00");
    frm->PedeMotivo = [] { return std::optional<QString>("inventario"); };
    Confirma();
    EXPECT_EQ(ValorSQL("Select Estoque From Produtos").toDouble(), 12.0);
    EXPECT_EQ(ValorSQL("Select Historico From ProdutosMov Where CodMov = 2").toString(),
              QString("ALTERACAO DE PRODUTO: INVENTARIO"));
    EXPECT_TRUE(ValorSQL("Select UsuarioAtivo From Produtos").isNull());  // released
}

// The window holds a product in Alteração; another workstation's bulk change or invoice closing
// changes its price meanwhile. The save writes what the user changed and leaves that price.
TEST_F(JanelaProdutosDb, AlteracaoNaoDevolveOPrecoAntigo) {
    PreencheNovo("R1", "10,00");
    Confirma();
    Modo(Qt::Key_A);
    Preenche("mseCodPro", "1");
    Enter();
    ASSERT_EQ(ValorSQL("Select UsuarioAtivo From Produtos").toString(), QString("ANA"));
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    ExecutaSQL("Update Produtos set PreCus = 1200, PreVenda = 1500 Where CodPro = 1", {}, outra);
    Preenche("mseLocal", "Z9");
    Confirma();
    EXPECT_EQ(ValorSQL("Select Local From Produtos").toString(), QString("Z9"));
    EXPECT_EQ(ValorSQL("Select PreCus From Produtos").toDouble(), 1200.0);
    EXPECT_EQ(ValorSQL("Select PreVenda From Produtos").toDouble(), 1500.0);
    // Changed there and here: refused, nothing written, the screen kept for the user to reload.
    Modo(Qt::Key_A);
    Preenche("mseCodPro", "1");
    Enter();
    ExecutaSQL("Update Produtos set Local = 'A1' Where CodPro = 1", {}, outra);
    dialogos.Mensagens.clear();
    Preenche("mseLocal", "B2");
    Confirma();
    ASSERT_FALSE(dialogos.Mensagens.empty());
    EXPECT_EQ(dialogos.Mensagens.back().Texto, QStringLiteral("Erro ao atualizar dados!\r\n") + kMsgProdutoAlteradoOutraEstacao);
    EXPECT_EQ(ValorSQL("Select Local From Produtos").toString(), QString("A1"));
    EXPECT_EQ(Campo<QLineEdit>(frm, "mseLocal")->text(), QString("B2"));
}

TEST_F(JanelaProdutosDb, SemMotivoNadaEGravado) {
    PreencheNovo("R1", "10,00");
    Confirma();
    Modo(Qt::Key_A);
    Preenche("mseCodPro", "1");
    Enter();
    Preenche("mseLocal", "Z9");
    Preenche("mseEstoque", "3,00");
    frm->PedeMotivo = [] { return std::optional<QString>("  "); };
    Confirma();
    EXPECT_EQ(dialogos.Mensagens.back().Texto, QString("Para alteração de estoque deve ser informado motivo!"));
    EXPECT_EQ(ValorSQL("Select Estoque From Produtos").toDouble(), 10.0);
    EXPECT_TRUE(ValorSQL("Select Local From Produtos").isNull());
}

TEST_F(JanelaProdutosDb, PrecosConsistentesAoSairDosCampos) {
    Modo(Qt::Key_I);
    // Each case types the cost, then the margin or the price, and leaves the last field with Tab.
    struct Caso {
        const char *custo, *margem, *preco;
        const char *margemEsperada, *precoEsperado;
    };
    const Caso casos[] = {
        {"10", "35", nullptr, "35,00", "13,50"},
        {"10", nullptr, "12", "20,00", "12,00"},
        {"3", nullptr, "10", "233,33", "10,00"},
        {"0", "7", "10", "7,00", "10,00"},  // zero cost: the margin stays
    };
    for (const Caso& c : casos) {
        Preenche("msePreCus", c.custo);
        if (c.margem) Preenche("mseMargLuc", c.margem);
        if (c.preco) Preenche("msePreVenda", c.preco);
        Sai();
        EXPECT_EQ(Campo<QLineEdit>(frm, "mseMargLuc")->text(), QString(c.margemEsperada)) << c.custo;
        EXPECT_EQ(Campo<QLineEdit>(frm, "msePreVenda")->text(), QString(c.precoEsperado)) << c.custo;
    }
    // A cost of a thousand and more, typed with its thousands: read as such, and the price
    // computed from it shown the same way.
    auto* custo = Campo<QLineEdit>(frm, "msePreCus");
    Preenche("msePreCus", "1.000");
    Preenche("mseMargLuc", "35");
    Sai();
    EXPECT_EQ(custo->text(), QString("1.000,00"));
    EXPECT_EQ(Campo<QLineEdit>(frm, "msePreVenda")->text(), QString("1.350,00"));
    Preenche("edtICMS", "12.5");
    Sai();
    EXPECT_EQ(Campo<QLineEdit>(frm, "edtICMS")->text(), QString("12,50"));
    // Letters are not taken; a text that is no amount is refused and the field keeps what it had.
    Preenche("edtICMS", "abc");
    EXPECT_EQ(Campo<QLineEdit>(frm, "edtICMS")->text(), QString("12,50"));
    Preenche("edtICMS", "1.2.3");
    Sai();
    EXPECT_EQ(dialogos.Mensagens.back().Texto, QString("Valor inválido!"));
    EXPECT_EQ(Campo<QLineEdit>(frm, "edtICMS")->text(), QString("12,50"));
    EXPECT_EQ(orvteste::NomeFoco(), "edtICMS");
}

// Quantities typed with their thousands, as amounts are: read as such, saved as such; a refused
// figure keeps the focus and the value the field had, and never reaches the product as 0.
TEST_F(JanelaProdutosDb, QuantidadesComMilharERecusaMantemOValor) {
    PreencheNovo("R1", "1.500,00");
    Preenche("mseEstMinimo", "1.600,00");
    Sai();
    EXPECT_EQ(Campo<QLineEdit>(frm, "mseEstMinimo")->text(), QString("1.600,00"));
    Confirma();
    ASSERT_EQ(Conta("Select Count(1) From Produtos"), 1) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select Estoque From Produtos").toDouble(), 1500.0);
    EXPECT_EQ(ValorSQL("Select EstMinimo From Produtos").toDouble(), 1600.0);
    Modo(Qt::Key_A);
    Preenche("mseCodPro", "1");
    Enter();
    EXPECT_EQ(Campo<QLineEdit>(frm, "mseEstoque")->text(), QString("1.500,00"));
    Preenche("mseEstoque", "1.600,00");
    Sai();
    EXPECT_TRUE(dialogos.Mensagens.empty() || dialogos.Mensagens.back().Texto != QString("Valor inválido!"));
    EXPECT_EQ(Campo<QLineEdit>(frm, "mseEstoque")->text(), QString("1.600,00"));
    // A figure that is no amount: refused, the field back to what it held, the focus kept.
    Preenche("mseEstMinimo", "1.60.0");
    Sai();
    EXPECT_EQ(dialogos.Mensagens.back().Texto, QString("Valor inválido!"));
    EXPECT_EQ(Campo<QLineEdit>(frm, "mseEstMinimo")->text(), QString("1.600,00"));
    EXPECT_EQ(orvteste::NomeFoco(), "mseEstMinimo");
    frm->PedeMotivo = [] { return std::optional<QString>("contagem"); };
    Confirma();
    EXPECT_EQ(ValorSQL("Select Estoque From Produtos").toDouble(), 1600.0) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select EstMinimo From Produtos").toDouble(), 1600.0);
    EXPECT_EQ(ValorSQL("Select QtdMov From ProdutosMov Where Historico starting with 'ALTERACAO'").toDouble(), 100.0);
}

// A reduced base is a share of the full one: a classification code typed there by mistake is refused,
// on leaving the field (the value it had kept) and again on confirming.
TEST_F(JanelaProdutosDb, BaseReduzidaAcimaDeCemERecusada) {
    PreencheNovo("R1", "0,00");
    const struct {
        const char* campo;
        const char* rotulo;
    } percentuais[] = {{"edtBaseIcmsRed", "% Base cálc.red."}, {"edtICMS", "% ICMS"}, {"mseDescontoMaximo", "Desconto máximo"}};
    for (const auto& p : percentuais) {
        const QString antes = Campo<QLineEdit>(frm, p.campo)->text();
        Preenche(p.campo, "87083090");
        Sai();
        ASSERT_FALSE(dialogos.Mensagens.empty());
        EXPECT_EQ(dialogos.Mensagens.back().Texto, QStringLiteral("Valor inválido para o campo %1!").arg(QString::fromUtf8(p.rotulo)));
        EXPECT_EQ(Campo<QLineEdit>(frm, p.campo)->text(), antes) << p.campo;
        EXPECT_TRUE(orvteste::Espera([&] { return orvteste::NomeFoco() == p.campo; }, 10000)) << orvteste::NomeFoco().toStdString();
    }
    // Not left: Alt+C commits it first, as leaving would; refused, so Alt+C does nothing.
    Preenche("edtBaseIcmsRed", "87083090,00");
    dialogos.Mensagens.clear();
    orvteste::Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_FALSE(dialogos.Mensagens.empty());
    EXPECT_EQ(dialogos.Mensagens.back().Texto, QString("Valor inválido para o campo % Base cálc.red.!"));
    EXPECT_EQ(Campo<QLineEdit>(frm, "edtBaseIcmsRed")->text(), QString("0,00"));
    EXPECT_EQ(Conta("Select Count(1) From Produtos"), 0) << dialogos.Textos().join("|").toStdString();
    Preenche("edtBaseIcmsRed", "100,00");
    Confirma();
    EXPECT_EQ(Conta("Select Count(1) From Produtos"), 1) << dialogos.Textos().join("|").toStdString();
}

TEST_F(JanelaProdutosDb, PesquisaMostraSemTravarEExclusao) {
    PreencheNovo("R1", "0,00");
    Confirma();
    Modo(Qt::Key_P);
    Preenche("mseCodPro", "1");
    Enter();
    EXPECT_EQ(Campo<QLineEdit>(frm, "dbleCodProFabr")->text(), QString("R1"));
    EXPECT_FALSE(Campo<QAbstractButton>(frm, "btnConfirmar")->isEnabled());
    EXPECT_FALSE(Campo<QLineEdit>(frm, "mseLocal")->isEnabled());
    EXPECT_TRUE(ValorSQL("Select UsuarioAtivo From Produtos").isNull());
    Modo(Qt::Key_E);
    Preenche("mseCodPro", "1");
    Enter();
    dialogos.Respostas = {true};
    Confirma();
    EXPECT_EQ(Conta("Select Count(1) From Produtos"), 0);
    EXPECT_EQ(Conta("Select Count(1) From ProdutosMov"), 0);
}

// F3 opens the price analysis of the product being changed, over the product window.
TEST_F(JanelaProdutosDb, F3AbreAAnaliseDePrecoDoProduto) {
    PreencheNovo("R1", "0,00");
    Confirma();
    Modo(Qt::Key_A);
    Preenche("mseCodPro", "1");
    Enter();
    ASSERT_EQ(Campo<QLineEdit>(frm, "dbleCodProFabr")->text(), QString("R1"));
    QString mostrado;
    roteiro.Quando<TfrmAnalisePreco>([&](TfrmAnalisePreco* a) {
        auto* grade = a->findChild<QTableView*>(QStringLiteral("grdProdutos"));
        if (grade && grade->model()->rowCount() > 0) mostrado = grade->model()->index(0, 0).data().toString();
        a->close();
    });
    ASSERT_TRUE(orvteste::Reativa(frm));
    orvteste::Tecla(Qt::Key_F3);
    EXPECT_TRUE(orvteste::Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(mostrado, "1");
}

TEST_F(JanelaProdutosDb, AplicacoesSalvamPrimeiroEListamNaGrade) {
    ExecutaSQL("Insert into Montadoras (CodMon, DesMon) values (1, 'FIAT')");
    ExecutaSQL("Insert into Modelos (CodMod, DesMod, CodMon) values (1, 'UNO', 1)");
    PreencheNovo("R1", "0,00");
    // The application dialog: model and first year typed, Alt+C, then Escape (it stays open for
    // the next application after a confirmation).
    roteiro.Quando<TfrmEditaAplicacoes>([](TfrmEditaAplicacoes* d) {
        if (!orvteste::DigitaNoCampo(Campo<QLineEdit>(d, "mseCodMod"), "1") ||
            !orvteste::DigitaNoCampo(Campo<QLineEdit>(d, "mseAnoIni"), "2010") ||
            !orvteste::TeclaDoBotao(Campo<QAbstractButton>(d, "bitConfirmar"), Qt::Key_C))
            return;
        EXPECT_TRUE(Campo<QLineEdit>(d, "mseCodMod")->text().isEmpty()) << "cleared for the next one";
        orvteste::Tecla(Qt::Key_Escape);
    });
    Pagina("tabAplicacoes");
    Clica("btnIncluirAplicacao");  // mode "I": the product is saved first
    EXPECT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(frm->Modo, QString("A"));
    EXPECT_EQ(Conta("Select Count(1) From Produtos"), 1);
    auto* grade = Campo<QTableWidget>(frm, "stgAplicacoes");
    ASSERT_TRUE(grade->item(0, 2));
    EXPECT_EQ(grade->item(0, 2)->text(), QString("UNO"));
    EXPECT_EQ(grade->item(0, 3)->text(), QString("2010"));
    EXPECT_EQ(grade->item(0, 4)->text(), QString());  // open final year shows empty
    Pagina("tabAplicacoes");
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualItemRect(grade->item(0, 1)).center());
    dialogos.Respostas = {true};
    Clica("btnExcluirAplicacao");
    EXPECT_EQ(dialogos.Perguntas.back(), QString("Deseja excluir  a aplicacao corrente?"));
    EXPECT_EQ(Conta("Select Count(1) From Aplicacoes"), 0);
}

TEST_F(JanelaProdutosDb, CopiaPorF2EImagemForaDaPasta) {
    PreencheNovo("R1", "0,00");
    Confirma();
    Preenche("dbleCodProFabr", "R2");
    frm->PesquisaProduto = [] { return QString("1"); };
    orvteste::Tecla(Qt::Key_F2);
    EXPECT_EQ(frm->Modo, QString("A"));
    EXPECT_EQ(Campo<QLineEdit>(frm, "mseCodPro")->text(), QString("2"));
    EXPECT_EQ(ValorSQL("Select UsuarioAtivo From Produtos Where CodPro = 2").toString(), QString("ANA"));
    EXPECT_EQ(Conta("Select Count(1) From Similares"), 2);

    QTemporaryDir pasta, fora;
    ExecutaSQL("Update Config set PathFigProd = ?", {pasta.path()});
    cdsConfig().Carrega();
    frm->EscolheImagem = [&](const QString&) { return fora.filePath("x.png"); };
    QFile(fora.filePath("x.png")).open(QIODevice::WriteOnly);
    orvteste::Tecla(Qt::Key_F4);
    EXPECT_EQ(dialogos.Mensagens.back().Texto, QString("Deve ser escolhida uma imagem na pasta configurada!"));
    EXPECT_TRUE(frm->NomeImagem.isEmpty());
    cdsConfig().Fecha();
}

using orvteste::QuandoModal;

class JanelaProdutosListaDb : public JanelaProdutosDb {
protected:
    void SetUp() override {
        JanelaProdutosDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (2, 'NGK')");
        // The filter dialog's supplier lookup reads the suppliers' table, which comes with the
        // purchasing registries; a stand-in keeps its warning out of these tests until then.
        if (!ValorSQL("Select 1 From RDB$RELATIONS Where RDB$RELATION_NAME = 'FORNECEDORES'").isValid())
            ExecutaSQL("Create Table Fornecedores (CodFor Integer Not Null, NomeFor VarChar(60))");
        PreencheNovo("R1", "4,00");
        Confirma();
        PreencheNovo("R2", "2,00");
        Preenche("mseCodFabr", "2");
        Confirma();
        ASSERT_EQ(Conta("Select Count(1) From Produtos"), 2);
        ExecutaSQL("Update Produtos set PreCus = 2.5, PreVenda = 3.2 Where CodPro = 1");
        ExecutaSQL("Update Produtos set PreCus = 10, PreVenda = 15 Where CodPro = 2");
    }
    // The filter dialog answered with the maker typed (empty: every product) or cancelled.
    static void RespondeFiltro(const QString& fabricante, bool confirma = true) {
        QuandoModal<TfrmFiltraProdutos>([=](TfrmFiltraProdutos* d) {
            if (!orvteste::DigitaNoCampo(Campo<QLineEdit>(d, "mseCodFabr"), fabricante)) return;
            // Alt+C is both "Confirmar" and "Cancelar" here: the button is clicked.
            if (confirma) QTest::mouseClick(Campo<QAbstractButton>(d, "btnConfirmar"), Qt::LeftButton);
            else orvteste::Tecla(Qt::Key_Escape);
        });
    }
    QString Trava(int cod) {
        return ValorSQL("Select UsuarioAtivo From Produtos Where CodPro = ?", {cod}).toString();
    }
};

TEST_F(JanelaProdutosListaDb, ListarFiltraEEscolhaCarregaEmAlteracao) {
    ExecutaSQL("Update Produtos set Estoque = 400 Where CodPro = 2");
    Modo(Qt::Key_P);
    int linhas = -1;
    QStringList rotulos, textos;
    RespondeFiltro("2");
    QuandoModal<TfrmLista>([&](TfrmLista* l) {
        linhas = l->Dados()->rowCount();
        rotulos = l->RotulosCampos;
        for (int c : {0, 5, 11, 12, 14, 15, 16}) textos << l->Dados()->data(l->Dados()->index(0, c)).toString();
        ClicaEEntra(l->DBGrid1(), 0);
    });
    Modo(Qt::Key_L);
    EXPECT_EQ(linhas, 1);  // only the maker chosen in the filter
    EXPECT_EQ(rotulos.mid(0, 3), (QStringList{"Código", "Referencia Interna", "Descricao"}));
    EXPECT_EQ(rotulos.value(28), QString("Data cadastro"));
    // The numeric reference column has a title too: the field choosers offer no raw column name.
    EXPECT_EQ(rotulos.value(29), QString("Ref .Fabr. Numérico"));
    EXPECT_FALSE(rotulos.contains("CODPROFABRNUM", Qt::CaseInsensitive));
    // The stock's worth is money: 400 × 10,00 and 400 × 15,00.
    EXPECT_EQ(textos, (QStringList{"2", "R2", "400,00", "10,00", "15,00", "4.000,00", "6.000,00"}));
    EXPECT_EQ(frm->Modo, QString("A"));
    EXPECT_EQ(Campo<QLabel>(frm, "lblStatus")->text(), QString("Alteração"));
    EXPECT_EQ(Campo<QLineEdit>(frm, "mseCodPro")->text(), QString("2"));
    EXPECT_EQ(Campo<QLineEdit>(frm, "dbleCodProFabr")->text(), QString("R2"));
    EXPECT_EQ(Trava(2), QString("ANA"));
    EXPECT_FALSE(Campo<QLineEdit>(frm, "mseCodPro")->isEnabled());
    EXPECT_TRUE(Campo<QLineEdit>(frm, "dbleCodProFabr")->isEnabled());
    EXPECT_TRUE(Campo<QLineEdit>(frm, "mseLocal")->isEnabled());
    EXPECT_TRUE(Campo<QAbstractButton>(frm, "btnConfirmar")->isEnabled());
    EXPECT_TRUE(dialogos.Mensagens.empty()) << dialogos.Textos().join("|").toStdString();

    // Listing again from change mode releases the product on screen before loading the next one.
    RespondeFiltro("");
    QuandoModal<TfrmLista>([&](TfrmLista* l) {
        linhas = l->Dados()->rowCount();
        ClicaEEntra(l->DBGrid1(), 0);
    });
    Modo(Qt::Key_L);
    EXPECT_EQ(linhas, 2);
    EXPECT_EQ(Campo<QLineEdit>(frm, "mseCodPro")->text(), QString("1"));
    EXPECT_EQ(Trava(1), QString("ANA"));
    EXPECT_TRUE(Trava(2).isEmpty());

    // A cancelled filter opens no list and leaves the product on screen.
    RespondeFiltro("", false);
    Modo(Qt::Key_L);
    EXPECT_EQ(Campo<QLineEdit>(frm, "mseCodPro")->text(), QString("1"));
    EXPECT_EQ(Trava(1), QString("ANA"));
}

TEST_F(JanelaProdutosListaDb, ListaDeProdutoTravadoNaoCarregaELimpaOCodigo) {
    ExecutaSQL("Update Produtos set TravaProd = 'S', UsuarioAtivo = 'JOAO' Where CodPro = 2");
    RespondeFiltro("2");
    QuandoModal<TfrmLista>([](TfrmLista* l) {
        ClicaEEntra(l->DBGrid1(), 0);
    });
    Modo(Qt::Key_L);
    ASSERT_FALSE(dialogos.Mensagens.empty());
    EXPECT_EQ(dialogos.Mensagens.back().Texto,
              QString("Não foi possível buscar o produto!\r\nEle está sendo alterado pelo usuário JOAO!"));
    EXPECT_TRUE(Campo<QLineEdit>(frm, "mseCodPro")->text().isEmpty());
    EXPECT_EQ(Trava(2), QString("JOAO"));
}

TEST_F(JanelaProdutosListaDb, GradeDoFiltroNavegaConformeOModo) {
    // A fresh window of a user without the listing right: nothing chosen yet.
    ExecutaSQL("Insert into Usuarios (Usuario, NomeUsu) values ('BETO', 'BETO')");
    ExecutaSQL("Insert into Acesso (Usuario, CodModulo, Inclusao, Exclusao, Alteracao, Pesquisa, Listagem) "
               "values ('BETO', 4, 'S', 'S', 'S', 'S', 'N')");
    Entra("BETO");
    Abre();
    EXPECT_FALSE(Campo<QAbstractButton>(frm, "btnListar")->isEnabled());  // the listing right
    EXPECT_TRUE(Campo<QAbstractButton>(frm, "btnFiltro")->isEnabled());
    ASSERT_TRUE(frm->Modo.isEmpty());

    RespondeFiltro("");
    Modo(Qt::Key_F);
    auto* grade = Campo<QTableWidget>(frm, "stgFiltro");
    EXPECT_EQ(Campo<QTabWidget>(frm, "pgcProdutos")->currentWidget()->objectName(), QString("tabFiltro"));
    ASSERT_EQ(grade->rowCount(), 2);
    QStringList linha1;
    for (int c = 1; c <= 11; ++c) linha1 << TextoCelula(grade, 0, c);
    // Code, refs, cost, margin, price, description, stock, stock x cost, stock x price, similar group.
    EXPECT_EQ(linha1, (QStringList{"1", "R1", "", "2,50", "0,00", "3,20", "VELA", "4,00", "10,00", "12,80", ""}));

    // Enter with no mode: change mode, the product of the current row, locked.
    ClicaEEntra(grade, 1);
    EXPECT_EQ(frm->Modo, QString("A"));
    EXPECT_EQ(Campo<QLineEdit>(frm, "mseCodPro")->text(), QString("2"));
    EXPECT_EQ(Trava(2), QString("BETO"));
    EXPECT_TRUE(Campo<QLineEdit>(frm, "mseLocal")->isEnabled());
    EXPECT_FALSE(Campo<QLineEdit>(frm, "mseCodPro")->isEnabled());
    EXPECT_EQ(grade->rowCount(), 2);  // the filter grid outlives the clearing

    // Deletion mode stays deletion mode; the product left behind is released.
    Modo(Qt::Key_E);
    EXPECT_TRUE(Trava(2).isEmpty());
    orvteste::MostraPaginaDe(Campo<QWidget>(frm, "tabFiltro"));
    ASSERT_EQ(Campo<QTabWidget>(frm, "pgcProdutos")->currentWidget()->objectName(), QString("tabFiltro"));
    const QRect r = grade->visualItemRect(grade->item(0, 1));
    // Press, then the double click: QTest::mouseDClick's own sequence loses the pressed cell here.
    QTest::mousePress(grade->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseEvent(QTest::MouseDClick, grade->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseRelease(grade->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(frm->Modo, QString("E"));
    EXPECT_EQ(Campo<QLineEdit>(frm, "mseCodPro")->text(), QString("1"));
    EXPECT_TRUE(Trava(1).isEmpty());
    EXPECT_FALSE(Campo<QLineEdit>(frm, "mseLocal")->isEnabled());
    EXPECT_TRUE(Campo<QAbstractButton>(frm, "btnConfirmar")->isEnabled());

    // An empty result leaves one empty row, and Enter on it does nothing.
    RespondeFiltro("1");
    ExecutaSQL("Update Produtos set CodFabr = 2 Where CodPro = 1");
    Modo(Qt::Key_F);
    EXPECT_TRUE(TextoCelula(grade, 0, 1).isEmpty());
    QTest::keyClick(grade, Qt::Key_Return);
    EXPECT_EQ(Campo<QLineEdit>(frm, "mseCodPro")->text(), QString("1"));
    EXPECT_TRUE(dialogos.Mensagens.empty()) << dialogos.Textos().join("|").toStdString();
}
