#include "catalog/pesquisa/windows/untFiltraProdutos.h"
#include "catalog/windows/ApoioJanelas.h"
#include "catalog/windows/untProdutos.h"
#include "foundation/BiblioBanco.h"
#include "foundation/windows/untLista.h"
#include "platform/windows/ApoioModal.h"
#include "foundation/Configuracao.h"
#include "foundation/Sessao.h"
#include "support/BancoTeste.h"
#include "support/Tela.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QFocusEvent>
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
}  // namespace

class JanelaProdutosDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        if (IsSkipped()) return;
        UsuarioAtual = "ANA";
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into Unidades (CodUn, DesUn) values ('PC', 'PECA')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA', 1, 1, 0)");
        ExecutaSQL("Insert into ClassFiscal (ClassFiscal, DescClass) values ('85111000', 'VELAS DE IGNICAO')");
        EscolheLinha() = [](const QString&, const QStringList&, const QList<QVariantList>& l) -> std::optional<QVariantList> {
            if (l.isEmpty()) return std::nullopt;
            return l.first();
        };
        frm = new TfrmProdutos();
        frm->Direito = [](int, const QString&) { return true; };
        frm->show();
    }
    void TearDown() override {
        delete frm;
        EscolheLinha() = EscolheLinhaPadrao;
        UsuarioAtual.clear();
        BancoTesteDb::TearDown();
    }
    static void Sai(QWidget* w) {
        QFocusEvent e(QEvent::FocusOut);
        QCoreApplication::sendEvent(w, &e);
    }
    static void Enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }
    void PreencheNovo(const QString& ref, const QString& estoque) {
        frm->btnIncluirClick();
        Campo<QLineEdit>(frm, "dbleCodProFabr")->setText(ref);
        Campo<QLineEdit>(frm, "mseCodFabr")->setText("1");
        Campo<QLineEdit>(frm, "mseCodDescPro")->setText("1");
        Campo<QLineEdit>(frm, "mseCodUn")->setText("PC");
        Campo<QLineEdit>(frm, "edtClassFiscal")->setText("85111000");
        Campo<QLineEdit>(frm, "mseEstoque")->setText(estoque);
    }
    int Conta(const QString& sql) { return ValorSQL(sql).toInt(); }
    TfrmProdutos* frm = nullptr;
};

TEST_F(JanelaProdutosDb, PaginasEmCapturas) {
    frm->resize(1000, 700);
    PreencheNovo("BPR6ES", "4,00");
    for (int i = 0; i < Campo<QTabWidget>(frm, "pgcProdutos")->count(); ++i) {
        Campo<QTabWidget>(frm, "pgcProdutos")->setCurrentIndex(i);
        QCoreApplication::processEvents();
        EXPECT_TRUE(orvteste::SalvaTela(frm, QString("produtos/pagina%1.png").arg(i)));
    }
}

TEST_F(JanelaProdutosDb, InclusaoPelaJanelaGravaProdutoEMovimento) {
    EXPECT_FALSE(Campo<QLineEdit>(frm, "mseEstoque")->isEnabled());  // nothing chosen yet
    PreencheNovo("BPR6ES", "4,00");
    EXPECT_EQ(Campo<QLabel>(frm, "lblStatus")->text(), QString("Inclusão"));
    EXPECT_EQ(Campo<QComboBox>(frm, "cbbTributacao")->currentText().left(2), QString("60"));
    EXPECT_TRUE(Campo<QAbstractButton>(frm, "btnCopiaProd")->isEnabled());
    frm->btnConfirmarClick();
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
    frm->btnIncluirClick();
    frm->btnConfirmarClick();
    ASSERT_EQ(dialogos.Mensagens.size(), 1u);
    EXPECT_EQ(dialogos.Mensagens[0].Texto, QString("Fabricante deve ser informado!"));
    PreencheNovo("X1", "0");
    Campo<QLineEdit>(frm, "edtICMS")->setText("18,01");
    dialogos.Respostas = {false};
    frm->btnConfirmarClick();
    EXPECT_EQ(dialogos.Perguntas.value(0), QString("Valor do ICMS : 18,01. Confirma?"));
    EXPECT_EQ(Conta("Select Count(1) From Produtos"), 0);
    EXPECT_EQ(Campo<QLineEdit>(frm, "dbleCodProFabr")->text(), QString("X1"));  // the window keeps what is on screen
}

TEST_F(JanelaProdutosDb, AlteracaoTravaEExigeMotivoDoEstoque) {
    PreencheNovo("R1", "10,00");
    frm->btnConfirmarClick();
    frm->btnAlterarClick();
    Campo<QLineEdit>(frm, "mseCodPro")->setText("1");
    Enter(Campo<QLineEdit>(frm, "mseCodPro"));
    EXPECT_EQ(ValorSQL("Select UsuarioAtivo From Produtos").toString(), QString("ANA"));
    EXPECT_TRUE(Campo<QLineEdit>(frm, "mseEstoque")->isEnabled());
    EXPECT_EQ(Campo<QLineEdit>(frm, "mseEstoque")->text(), QString("10,00"));
    // Another user cannot open it meanwhile.
    {
        TfrmProdutos outra;
        outra.Direito = frm->Direito;
        outra.btnAlterarClick();
        EXPECT_FALSE(outra.CarregaProduto("1"));
        EXPECT_EQ(dialogos.Mensagens.back().Texto,
                  QString("Não foi possível buscar o produto!\r\nEle está sendo alterado pelo usuário ANA!"));
    }
    Campo<QLineEdit>(frm, "mseEstoque")->setText("12,00");
    frm->PedeMotivo = [] { return std::optional<QString>("inventario"); };
    frm->btnConfirmarClick();
    EXPECT_EQ(ValorSQL("Select Estoque From Produtos").toDouble(), 12.0);
    EXPECT_EQ(ValorSQL("Select Historico From ProdutosMov Where CodMov = 2").toString(),
              QString("ALTERACAO DE PRODUTO: INVENTARIO"));
    EXPECT_TRUE(ValorSQL("Select UsuarioAtivo From Produtos").isNull());  // released
}

TEST_F(JanelaProdutosDb, SemMotivoNadaEGravado) {
    PreencheNovo("R1", "10,00");
    frm->btnConfirmarClick();
    frm->btnAlterarClick();
    Campo<QLineEdit>(frm, "mseCodPro")->setText("1");
    Enter(Campo<QLineEdit>(frm, "mseCodPro"));
    Campo<QLineEdit>(frm, "mseLocal")->setText("Z9");
    Campo<QLineEdit>(frm, "mseEstoque")->setText("3,00");
    frm->PedeMotivo = [] { return std::optional<QString>("  "); };
    frm->btnConfirmarClick();
    EXPECT_EQ(dialogos.Mensagens.back().Texto, QString("Para alteração de estoque deve ser informado motivo!"));
    EXPECT_EQ(ValorSQL("Select Estoque From Produtos").toDouble(), 10.0);
    EXPECT_TRUE(ValorSQL("Select Local From Produtos").isNull());
}

TEST_F(JanelaProdutosDb, PrecosConsistentesAoSairDosCampos) {
    frm->btnIncluirClick();
    struct Caso {
        const char *custo, *margem, *preco;
        QLineEdit* sai;
        const char *margemEsperada, *precoEsperado;
    };
    const Caso casos[] = {
        {"10", "35", "", Campo<QLineEdit>(frm, "mseMargLuc"), "35,00", "13,50"},
        {"10", "0", "12", Campo<QLineEdit>(frm, "msePreVenda"), "20,00", "12,00"},
        {"3", "0", "10", Campo<QLineEdit>(frm, "msePreVenda"), "233,33", "10,00"},
        {"0", "7", "10", Campo<QLineEdit>(frm, "msePreVenda"), "7", "10,00"},  // zero cost: the margin stays
    };
    for (const Caso& c : casos) {
        Campo<QLineEdit>(frm, "msePreCus")->setText(c.custo);
        Campo<QLineEdit>(frm, "mseMargLuc")->setText(c.margem);
        Campo<QLineEdit>(frm, "msePreVenda")->setText(c.preco);
        Sai(c.sai);
        EXPECT_EQ(Campo<QLineEdit>(frm, "mseMargLuc")->text(), QString(c.margemEsperada));
        EXPECT_EQ(Campo<QLineEdit>(frm, "msePreVenda")->text(), QString(c.precoEsperado));
    }
    // A cost of a thousand and more, typed with its thousands: read as such, and the price
    // computed from it shown the same way.
    auto* custo = Campo<QLineEdit>(frm, "msePreCus");
    custo->clear();
    QTest::keyClicks(custo, "1.000");
    Campo<QLineEdit>(frm, "mseMargLuc")->setText("35");
    Sai(custo);
    EXPECT_EQ(custo->text(), QString("1.000,00"));
    EXPECT_EQ(Campo<QLineEdit>(frm, "msePreVenda")->text(), QString("1.350,00"));
    Campo<QLineEdit>(frm, "edtICMS")->setText("12.5");
    Sai(Campo<QLineEdit>(frm, "edtICMS"));
    EXPECT_EQ(Campo<QLineEdit>(frm, "edtICMS")->text(), QString("12,50"));
    Campo<QLineEdit>(frm, "edtICMS")->setText("abc");
    Sai(Campo<QLineEdit>(frm, "edtICMS"));
    EXPECT_EQ(Campo<QLineEdit>(frm, "edtICMS")->text(), QString());
    EXPECT_EQ(dialogos.Mensagens.back().Texto, QString("Valor inválido!"));
}

// A reduced base is a share of the full one: a classification code typed there by mistake is refused.
TEST_F(JanelaProdutosDb, BaseReduzidaAcimaDeCemERecusada) {
    PreencheNovo("R1", "0,00");
    Campo<QLineEdit>(frm, "edtBaseIcmsRed")->setText("87083090,00");
    frm->btnConfirmarClick();
    ASSERT_FALSE(dialogos.Mensagens.empty());
    EXPECT_EQ(dialogos.Mensagens.back().Texto, QString("Valor inválido para o campo % Base cálc.red.!"));
    EXPECT_EQ(Conta("Select Count(1) From Produtos"), 0);
    Campo<QLineEdit>(frm, "edtBaseIcmsRed")->setText("100,00");
    frm->btnConfirmarClick();
    EXPECT_EQ(Conta("Select Count(1) From Produtos"), 1) << dialogos.Textos().join("|").toStdString();
}

TEST_F(JanelaProdutosDb, PesquisaMostraSemTravarEExclusao) {
    PreencheNovo("R1", "0,00");
    frm->btnConfirmarClick();
    frm->btnPesquisarClick();
    Campo<QLineEdit>(frm, "dbleCodProFabr")->setText("R");
    Enter(Campo<QLineEdit>(frm, "dbleCodProFabr"));
    EXPECT_EQ(Campo<QLineEdit>(frm, "mseCodPro")->text(), QString("1"));
    EXPECT_FALSE(Campo<QAbstractButton>(frm, "btnConfirmar")->isEnabled());
    EXPECT_FALSE(Campo<QLineEdit>(frm, "mseLocal")->isEnabled());
    EXPECT_TRUE(ValorSQL("Select UsuarioAtivo From Produtos").isNull());
    frm->btnExcluirClick();
    Campo<QLineEdit>(frm, "mseCodPro")->setText("1");
    Enter(Campo<QLineEdit>(frm, "mseCodPro"));
    dialogos.Respostas = {true};
    frm->btnConfirmarClick();
    EXPECT_EQ(Conta("Select Count(1) From Produtos"), 0);
    EXPECT_EQ(Conta("Select Count(1) From ProdutosMov"), 0);
}

// Answers the next modal dialog from the event loop with the given steps.
template <class F>
void QuandoAbrirDialogo(F passos) {
    QTimer::singleShot(0, [passos] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) {
                passos(d);
                d->reject();
                return;
            }
    });
}

TEST_F(JanelaProdutosDb, AplicacoesSalvamPrimeiroEListamNaGrade) {
    ExecutaSQL("Insert into Montadoras (CodMon, DesMon) values (1, 'FIAT')");
    ExecutaSQL("Insert into Modelos (CodMod, DesMod, CodMon) values (1, 'UNO', 1)");
    PreencheNovo("R1", "0,00");
    QuandoAbrirDialogo([](QDialog* d) {
        Campo<QLineEdit>(d, "mseCodMod")->setText("1");
        Campo<QLineEdit>(d, "mseAnoIni")->setText("2010");
        QMetaObject::invokeMethod(d, "bitConfirmarClick");
    });
    frm->btnIncluirAplicacaoClick();  // mode "I": the product is saved first
    EXPECT_EQ(frm->Modo, QString("A"));
    EXPECT_EQ(Conta("Select Count(1) From Produtos"), 1);
    auto* grade = Campo<QTableWidget>(frm, "stgAplicacoes");
    ASSERT_TRUE(grade->item(0, 2));
    EXPECT_EQ(grade->item(0, 2)->text(), QString("UNO"));
    EXPECT_EQ(grade->item(0, 3)->text(), QString("2010"));
    EXPECT_EQ(grade->item(0, 4)->text(), QString());  // open final year shows empty
    grade->setCurrentCell(0, 1);
    dialogos.Respostas = {true};
    frm->btnExcluirAplicacaoClick();
    EXPECT_EQ(dialogos.Perguntas.back(), QString("Deseja excluir  a aplicacao corrente?"));
    EXPECT_EQ(Conta("Select Count(1) From Aplicacoes"), 0);
}

TEST_F(JanelaProdutosDb, CopiaPorF2EImagemForaDaPasta) {
    PreencheNovo("R1", "0,00");
    frm->btnConfirmarClick();
    Campo<QLineEdit>(frm, "dbleCodProFabr")->setText("R2");
    frm->PesquisaProduto = [] { return QString("1"); };
    frm->btnCopiaProdClick();
    EXPECT_EQ(frm->Modo, QString("A"));
    EXPECT_EQ(Campo<QLineEdit>(frm, "mseCodPro")->text(), QString("2"));
    EXPECT_EQ(ValorSQL("Select UsuarioAtivo From Produtos Where CodPro = 2").toString(), QString("ANA"));
    EXPECT_EQ(Conta("Select Count(1) From Similares"), 2);

    QTemporaryDir pasta, fora;
    ExecutaSQL("Update Config set PathFigProd = ?", {pasta.path()});
    cdsConfig().Carrega();
    frm->EscolheImagem = [&](const QString&) { return fora.filePath("x.png"); };
    QFile(fora.filePath("x.png")).open(QIODevice::WriteOnly);
    frm->btnIncluirImagemClick();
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
        frm->btnConfirmarClick();
        PreencheNovo("R2", "2,00");
        Campo<QLineEdit>(frm, "mseCodFabr")->setText("2");
        frm->btnConfirmarClick();
        ASSERT_EQ(Conta("Select Count(1) From Produtos"), 2);
        ExecutaSQL("Update Produtos set PreCus = 2.5, PreVenda = 3.2 Where CodPro = 1");
        ExecutaSQL("Update Produtos set PreCus = 10, PreVenda = 15 Where CodPro = 2");
    }
    // The filter dialog answered with the maker typed (empty: every product) or cancelled.
    static void RespondeFiltro(const QString& fabricante, bool confirma = true) {
        QuandoModal<TfrmFiltraProdutos>([=](TfrmFiltraProdutos* d) {
            Campo<QLineEdit>(d, "mseCodFabr")->setText(fabricante);
            if (confirma) d->btnConfirmarClick();
        });
    }
    QString Trava(int cod) {
        return ValorSQL("Select UsuarioAtivo From Produtos Where CodPro = ?", {cod}).toString();
    }
};

TEST_F(JanelaProdutosListaDb, ListarFiltraEEscolhaCarregaEmAlteracao) {
    ExecutaSQL("Update Produtos set Estoque = 400 Where CodPro = 2");
    frm->btnPesquisarClick();
    int linhas = -1;
    QStringList rotulos, textos;
    RespondeFiltro("2");
    QuandoModal<TfrmLista>([&](TfrmLista* l) {
        linhas = l->Dados()->rowCount();
        rotulos = l->RotulosCampos;
        for (int c : {0, 5, 11, 12, 14, 15, 16}) textos << l->Dados()->data(l->Dados()->index(0, c)).toString();
        l->DBGrid1()->setCurrentIndex(l->Dados()->index(0, 1));
        QTest::keyClick(l->DBGrid1(), Qt::Key_Return);
    });
    Campo<QAbstractButton>(frm, "btnListar")->click();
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
        l->DBGrid1()->setCurrentIndex(l->Dados()->index(0, 1));
        QTest::keyClick(l->DBGrid1(), Qt::Key_Return);
    });
    frm->btnListarClick();
    EXPECT_EQ(linhas, 2);
    EXPECT_EQ(Campo<QLineEdit>(frm, "mseCodPro")->text(), QString("1"));
    EXPECT_EQ(Trava(1), QString("ANA"));
    EXPECT_TRUE(Trava(2).isEmpty());

    // A cancelled filter opens no list and leaves the product on screen.
    RespondeFiltro("", false);
    frm->btnListarClick();
    EXPECT_EQ(Campo<QLineEdit>(frm, "mseCodPro")->text(), QString("1"));
    EXPECT_EQ(Trava(1), QString("ANA"));
}

TEST_F(JanelaProdutosListaDb, ListaDeProdutoTravadoNaoCarregaELimpaOCodigo) {
    ExecutaSQL("Update Produtos set TravaProd = 'S', UsuarioAtivo = 'JOAO' Where CodPro = 2");
    RespondeFiltro("2");
    QuandoModal<TfrmLista>([](TfrmLista* l) {
        l->DBGrid1()->setCurrentIndex(l->Dados()->index(0, 1));
        QTest::keyClick(l->DBGrid1(), Qt::Key_Return);
    });
    frm->btnListarClick();
    ASSERT_FALSE(dialogos.Mensagens.empty());
    EXPECT_EQ(dialogos.Mensagens.back().Texto,
              QString("Não foi possível buscar o produto!\r\nEle está sendo alterado pelo usuário JOAO!"));
    EXPECT_TRUE(Campo<QLineEdit>(frm, "mseCodPro")->text().isEmpty());
    EXPECT_EQ(Trava(2), QString("JOAO"));
}

TEST_F(JanelaProdutosListaDb, GradeDoFiltroNavegaConformeOModo) {
    // A fresh window: nothing chosen yet.
    delete frm;
    frm = new TfrmProdutos();
    frm->Direito = [](int, const QString& c) { return c != "LISTAGEM"; };
    frm->show();
    EXPECT_FALSE(Campo<QAbstractButton>(frm, "btnListar")->isEnabled());  // the listing right
    EXPECT_TRUE(Campo<QAbstractButton>(frm, "btnFiltro")->isEnabled());
    ASSERT_TRUE(frm->Modo.isEmpty());

    RespondeFiltro("");
    Campo<QAbstractButton>(frm, "btnFiltro")->click();
    auto* grade = Campo<QTableWidget>(frm, "stgFiltro");
    EXPECT_EQ(Campo<QTabWidget>(frm, "pgcProdutos")->currentWidget()->objectName(), QString("tabFiltro"));
    ASSERT_EQ(grade->rowCount(), 2);
    QStringList linha1;
    for (int c = 1; c <= 11; ++c) linha1 << TextoCelula(grade, 0, c);
    // Code, refs, cost, margin, price, description, stock, stock x cost, stock x price, similar group.
    EXPECT_EQ(linha1, (QStringList{"1", "R1", "", "2,50", "0,00", "3,20", "VELA", "4,00", "10,00", "12,80", ""}));

    // Enter with no mode: change mode, the product of the current row, locked.
    grade->setCurrentCell(1, 1);
    QTest::keyClick(grade, Qt::Key_Return);
    EXPECT_EQ(frm->Modo, QString("A"));
    EXPECT_EQ(Campo<QLineEdit>(frm, "mseCodPro")->text(), QString("2"));
    EXPECT_EQ(Trava(2), QString("ANA"));
    EXPECT_TRUE(Campo<QLineEdit>(frm, "mseLocal")->isEnabled());
    EXPECT_FALSE(Campo<QLineEdit>(frm, "mseCodPro")->isEnabled());
    EXPECT_EQ(grade->rowCount(), 2);  // the filter grid outlives the clearing

    // Deletion mode stays deletion mode; the product left behind is released.
    frm->btnExcluirClick();
    EXPECT_TRUE(Trava(2).isEmpty());
    Campo<QTabWidget>(frm, "pgcProdutos")->setCurrentWidget(Campo<QWidget>(frm, "tabFiltro"));
    QCoreApplication::processEvents();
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
    frm->btnFiltroClick();
    EXPECT_TRUE(TextoCelula(grade, 0, 1).isEmpty());
    QTest::keyClick(grade, Qt::Key_Return);
    EXPECT_EQ(Campo<QLineEdit>(frm, "mseCodPro")->text(), QString("1"));
    EXPECT_TRUE(dialogos.Mensagens.empty()) << dialogos.Textos().join("|").toStdString();
}
