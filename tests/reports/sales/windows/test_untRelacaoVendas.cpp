// The hand-kept sales list as a clerk uses it: Movimentações > "Relação de Vendas" by keys on the
// main window, a period typed as digits and "&Filtrar" pressed while the date is still being
// edited, an entry altered with its payment date cleared, a delete refused because another
// workstation changed the entry after the list was read, a new entry of 1.234,50 typed into the
// editor, which stays open for the next one, and Esc out of each.
#include "foundation/BiblioBanco.h"
#include "reports/sales/LojaRelacoes.h"
#include "reports/sales/RelacaoLancamentos.h"
#include "reports/sales/windows/untEditaItensRelacaoEntrada.h"
#include "reports/sales/windows/untRelacaoEntradas.h"
#include "reports/sales/windows/untRelacaoVendas.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;
using namespace orv::relatorios::relacao;

namespace {

class RelacaoVendasJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaLojaRelacoes();
    }
    void TearDown() override {
        orv::DefineAgoraRelatorio(QDateTime());
        JanelaPrincipalDb::TearDown();
    }
    static QString Celula(QTableView* g, int linha, int coluna) { return g->model()->index(linha, coluna).data().toString(); }
    // Fields typed over from the start (masked dates as digits), Enter to the next one.
    static void Campo(const QString& nome, const QString& texto) {
        ASSERT_TRUE(TabAte(nome));
        Tecla(Qt::Key_Home);
        Tecla(Qt::Key_End, Qt::ShiftModifier);
        Digita(texto);
    }
};

TEST_F(RelacaoVendasJanelaDb, FiltraAlteraExcluiEIncluiPeloTeclado) {
    ASSERT_TRUE(AbrePorTeclas("mamRelVendas"));
    auto* f = EsperaJanela<TfrmRelacaoVendas>();
    ASSERT_NE(f, nullptr);
    EXPECT_LE(f->frameGeometry().width(), 1366);
    EXPECT_LE(f->frameGeometry().height(), 768);
    auto* grade = Controle<QTableView>(f, "stgVendas");
    auto* total = Controle<QLabel>(f, "lblTotal");
    EXPECT_EQ(total->text(), "TOTAL : 0,00");
    EXPECT_FALSE(Controle<QPushButton>(f, "btnIncluir")->isEnabled());
    ASSERT_TRUE(EsperaFoco("mseNumDoc"));

    // Nothing found: the blank row holds no entry.
    Campo("mseDataLancIni", "01012020");
    Campo("mseDataLancFin", "02012020");
    ASSERT_TRUE(TeclaDoBotao(Controle<QPushButton>(f, "btnFiltro"), Qt::Key_F));
    EXPECT_EQ(grade->model()->rowCount(), 1);
    ASSERT_TRUE(TeclaDoBotao(Controle<QPushButton>(f, "btnAlterar"), Qt::Key_A));
    EXPECT_EQ(dialogos.Textos(), QStringList{kMsgNenhumItem});
    dialogos.Mensagens.clear();

    // The period, "&Filtrar" while the final date is still being typed.
    Campo("mseDataLancIni", "01122026");
    Campo("mseDataLancFin", "31122026");
    ASSERT_TRUE(TeclaDoBotao(Controle<QPushButton>(f, "btnFiltro"), Qt::Key_F));
    ASSERT_EQ(grade->model()->rowCount(), 5);
    EXPECT_EQ(Celula(grade, 0, 7), "NF100");
    EXPECT_EQ(Celula(grade, 0, 8), "1500,00");
    EXPECT_EQ(Celula(grade, 0, 5), "10/12/2026");
    EXPECT_EQ(total->text(), "TOTAL : 3064,56");
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    SalvaTela(f, "relacao_vendas/lista.png");

    // The first entry altered: its payment date cleared is stored as empty.
    roteiro.Quando<TfrmEditaItensRelacaoVenda>([&](TfrmEditaItensRelacaoVenda* e) {
        EXPECT_EQ(Controle<QLineEdit>(e, "mseNumLanc")->text(), "1");
        EXPECT_EQ(Controle<QLineEdit>(e, "dbleNomeCli")->text(), "AUTO PECAS BOA VIAGEM LTDA");
        EXPECT_EQ(Controle<QLineEdit>(e, "mseValor")->text(), "1.500,00");
        SalvaTela(e, "relacao_vendas/editor_alteracao.png");
        Campo("mseDtPagto", "");
        Tecla(Qt::Key_Delete);
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    ASSERT_TRUE(EsperaFoco("stgVendas"));
    Tecla(Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; })) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(ValorSQL("Select DataPagto From RelVendas Where NumDoc = 'NF100'").isNull());
    EXPECT_EQ(Celula(grade, 0, 5), "");
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();

    // Another workstation changes the second entry after the list was read: the delete is refused.
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    ExecutaSQL("Update RelVendas Set Valor = 300 Where NumDoc = 'NF101'", {}, outra);
    ASSERT_TRUE(Reativa(f));
    ASSERT_TRUE(orvteste::ClicaNaGrade(grade));
    ASSERT_TRUE(EsperaFoco("stgVendas"));
    Tecla(Qt::Key_Down);
    ASSERT_EQ(grade->currentIndex().row(), 1);
    dialogos.Respostas = {true};
    ASSERT_TRUE(TeclaDoBotao(Controle<QPushButton>(f, "btnExcluir"), Qt::Key_E));
    EXPECT_EQ(dialogos.Perguntas, QStringList{kMsgConfirmaExclusao});
    EXPECT_EQ(dialogos.Textos(), QStringList{kMsgAlteradoOutraEstacao});
    EXPECT_EQ(ValorSQL("Select Count(*) From RelVendas Where NumDoc = 'NF101'").toInt(), 1);
    EXPECT_EQ(Celula(grade, 1, 8), "300,00");   // the list read again
    dialogos.Mensagens.clear();

    // A new entry typed, confirmed with the class still being edited; the editor stays, cleared.
    bool ficouAberto = false;
    roteiro.Quando<TfrmEditaItensRelacaoVenda>([&](TfrmEditaItensRelacaoVenda* e) {
        EXPECT_TRUE(EsperaFoco("mseDataLanc"));
        Tecla(Qt::Key_Home);
        Digita("15122026");
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_Home);
        Digita("14122026");
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_Return);   // no payment date
        Digita("2");
        Tecla(Qt::Key_Return);   // the customer found: on to the document
        EXPECT_EQ(Controle<QLineEdit>(e, "dbleNomeCli")->text(), "JOAO DA SILVA MECANICA");
        Digita("nf200");
        Tecla(Qt::Key_Return);
        Digita("1.234,50");
        Tecla(Qt::Key_Return);
        Digita("revenda");
        SalvaTela(e, "relacao_vendas/editor_inclusao.png");
        TeclaDoBotao(Controle<QPushButton>(e, "bitConfirmar"), Qt::Key_C);
        ficouAberto = QApplication::activeModalWidget() == e && Controle<QLineEdit>(e, "mseNumDoc")->text().isEmpty();
        Tecla(Qt::Key_Escape);
    });
    ASSERT_TRUE(Reativa(f));
    ASSERT_TRUE(orvteste::ClicaNaGrade(grade));
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; })) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(ficouAberto);
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    QSqlQuery q = ExecutaSQL("Select Valor, Classificacao, CodCli, DataLanc, DataVenc, DataPagto From RelVendas Where NumDoc = 'NF200'");
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 1234.5);
    EXPECT_EQ(q.value(1).toString(), "REVENDA");
    EXPECT_EQ(q.value(2).toInt(), 2);
    EXPECT_EQ(q.value(3).toDate(), QDate(2026, 12, 15));
    EXPECT_EQ(q.value(4).toDate(), QDate(2026, 12, 14));
    EXPECT_TRUE(q.value(5).isNull());
    ASSERT_EQ(grade->model()->rowCount(), 6);
    EXPECT_EQ(Celula(grade, 4, 7), "NF200");
    EXPECT_EQ(Celula(grade, 4, 8), "1234,50");
    EXPECT_EQ(total->text(), "TOTAL : 4349,06");
    SalvaTela(f, "relacao_vendas/lista_depois.png");

    Reativa(f);
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(Espera([] { return frmRelacaoVendas == nullptr; }));
}

TEST_F(RelacaoVendasJanelaDb, SemDireitoDeAlterarODuploCliqueNaoAbre) {
    ExecutaSQL("Insert into Usuarios (Usuario, NomeUsu) values ('BETO', 'BETO')");
    ExecutaSQL("Insert into Acesso (Usuario, CodModulo, Inclusao, Exclusao, Alteracao, Pesquisa, Listagem) "
               "values ('BETO', 99, 'S', 'S', 'N', 'S', 'S')");
    Entra("BETO");
    ASSERT_TRUE(AbrePorTeclas("mamRelVendas"));
    auto* f = EsperaJanela<TfrmRelacaoVendas>();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(TeclaDoBotao(Controle<QPushButton>(f, "btnFiltro"), Qt::Key_F));
    auto* grade = Controle<QTableView>(f, "stgVendas");
    ASSERT_EQ(grade->model()->rowCount(), 5);
    EXPECT_FALSE(Controle<QPushButton>(f, "btnAlterar")->isEnabled());
    emit grade->doubleClicked(grade->model()->index(0, 1));
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    Tecla(Qt::Key_Escape);
}

TEST_F(RelacaoVendasJanelaDb, RelacaoDeEntradasDoFornecedor) {
    ExecutaSQL("Insert into RelEntradas (CodFor, NumDoc, Valor, DataLanc, DataVenc) values (2, '1001', 1050, '2026-12-18', '2026-12-01')");
    ExecutaSQL("Insert into RelEntradas (CodFor, NumDoc, Valor, DataLanc, DataVenc) values (1, '2002', 3000, '2026-12-17', '2026-12-02')");
    ASSERT_TRUE(AbrePorTeclas("mamRelacaoEntradas"));
    auto* f = EsperaJanela<TfrmRelacaoEntradas>();
    ASSERT_NE(f, nullptr);
    auto* grade = Controle<QTableView>(f, "stgEntradas");
    EXPECT_EQ(grade->model()->headerData(6, Qt::Horizontal).toString(), "Fornecedor");
    Campo("mseCodFor", "2");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(f, "dbleNomeFor")->text(), "PECAS SUL");
    ASSERT_TRUE(TeclaDoBotao(Controle<QPushButton>(f, "btnFiltro"), Qt::Key_F));
    ASSERT_EQ(grade->model()->rowCount(), 2);
    EXPECT_EQ(Celula(grade, 0, 7), "1001");
    EXPECT_EQ(Controle<QLabel>(f, "lblTotal")->text(), "TOTAL : 1050,00");
    SalvaTela(f, "relacao_entradas/lista.png");

    // A supplier's document of 1.234,56 typed into the entries' own editor, confirmed with the
    // class still being edited; the editor stays open for the next one and Esc leaves it.
    roteiro.Quando<TfrmEditaItensRelacaoEntrada>([&](TfrmEditaItensRelacaoEntrada* e) {
        EXPECT_EQ(e->windowTitle(), "Edição de Itens");
        EXPECT_TRUE(EsperaFoco("mseDataLanc"));
        Tecla(Qt::Key_Home);
        Digita("18122026");
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_Home);
        Digita("16122026");
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_Return);   // no payment date
        Digita("2");
        Tecla(Qt::Key_Return);   // the supplier found: on to the document
        EXPECT_EQ(Controle<QLineEdit>(e, "dbleNomeFOR")->text(), "PECAS SUL");
        Digita("3003");
        Tecla(Qt::Key_Return);
        Digita("1.234,56");
        Tecla(Qt::Key_Return);
        Digita("estoque");
        SalvaTela(e, "relacao_entradas/editor_inclusao.png");
        TeclaDoBotao(Controle<QPushButton>(e, "bitConfirmar"), Qt::Key_C);
        Tecla(Qt::Key_Escape);
    });
    ASSERT_TRUE(ClicaNaGrade(grade));
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; })) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    {
        QSqlQuery q = ExecutaSQL("Select Valor, Classificacao, CodFor, DataLanc, DataVenc, DataPagto From RelEntradas Where NumDoc = '3003'");
        ASSERT_TRUE(q.next());
        EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 1234.56);
        EXPECT_EQ(q.value(1).toString(), "ESTOQUE");
        EXPECT_EQ(q.value(2).toInt(), 2);
        EXPECT_EQ(q.value(3).toDate(), QDate(2026, 12, 18));
        EXPECT_EQ(q.value(4).toDate(), QDate(2026, 12, 16));
        EXPECT_TRUE(q.value(5).isNull());
    }
    ASSERT_EQ(grade->model()->rowCount(), 3);
    EXPECT_EQ(Controle<QLabel>(f, "lblTotal")->text(), "TOTAL : 2284,56");
    Controle<QComboBox>(f, "cbbOrdem")->setCurrentIndex(5);
    ASSERT_TRUE(TeclaDoBotao(Controle<QPushButton>(f, "btnLimpar"), Qt::Key_L));
    EXPECT_EQ(Controle<QComboBox>(f, "cbbOrdem")->currentIndex(), 0);
    EXPECT_EQ(grade->model()->rowCount(), 1);
    EXPECT_EQ(Controle<QLabel>(f, "lblTotal")->text(), "TOTAL : 0,00");   // as the list's totals read, with the comma
    EXPECT_FALSE(Controle<QPushButton>(f, "btnIncluir")->isEnabled());
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(Espera([] { return frmRelacaoEntradas == nullptr; }));
}

}  // namespace
