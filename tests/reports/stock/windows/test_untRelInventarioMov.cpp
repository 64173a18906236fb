// Inventory and movement as the stockroom uses it: opened from the main menu by keys, dates typed
// as digits, refusals of missing and impossible dates, the question of a date without count, a
// count recorded by another workstation after the window opened, "&Filtrar", a detail page that
// adds up to its column, "&Imprimir", the preview, Esc.
#include "foundation/BiblioBanco.h"
#include "foundation/windows/EditValor.h"
#include "platform/windows/untVisualizacao.h"
#include "reports/stock/LojaInventarioMov.h"
#include "reports/stock/windows/untRelInventarioMov.h"
#include "support/JanelaTeste.h"
#include "support/DialogoArquivo.h"
#include "support/LePlanilha.h"
#include "support/Tela.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

using namespace orvteste;
using namespace orv::relatorios::estoque;

namespace {

class RelInventarioMovJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaInventarioMov();
        orv::InstalaVisualizacao();
    }
    void TearDown() override {
        orv::DefineVisualizador(nullptr);
        orv::DefineAgoraRelatorio(QDateTime());
        JanelaPrincipalDb::TearDown();
    }
    static bool VaiAte(const QString& nome) {
        for (int i = 0; i < 40; ++i) {
            if (Foco() && Foco()->objectName() == nome) return true;
            Tecla(Qt::Key_Tab);
        }
        return Foco() && Foco()->objectName() == nome;
    }
    static void Data(const QString& edit, const QString& digitos) {
        ASSERT_TRUE(VaiAte(edit));
        Tecla(Qt::Key_Home);
        Digita(digitos);
    }
    void Filtra() { Tecla(Qt::Key_F, Qt::AltModifier); }
};

TEST_F(RelInventarioMovJanelaDb, InventarioEMovimentacaoPorTeclas) {
    ASSERT_TRUE(AbrePorTeclas("menRelInventarioMov"));
    auto* f = EsperaJanela<TfrmRelInventarioMov>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Relatório de inventário e movimentação");
    EXPECT_FALSE(Controle<QPushButton>(f, "btnImprimir")->isEnabled());
    EXPECT_FALSE(Controle<QPushButton>(f, "btnExcel")->isEnabled());
    EXPECT_TRUE(Controle<QLabel>(f, "lblVazio")->isVisible());
    ASSERT_TRUE(VaiAte("edtDataInv"));

    Filtra();
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos(), QStringList{"Informe a data do inventário!"});
    EXPECT_TRUE(EsperaFoco("edtDataInv"));
    dialogos.Mensagens.clear();

    // An impossible date is refused, Alt+F pressed while it is still being typed.
    Data("edtDataInv", "31022026");
    Filtra();
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    for (const QString& m : dialogos.Textos()) EXPECT_TRUE(m.contains("inválida")) << m.toStdString();
    EXPECT_TRUE(dialogos.Perguntas.isEmpty());
    EXPECT_EQ(f->Modelo()->rowCount(), 0);
    dialogos.Mensagens.clear();

    // No count on the 1st: the question; No puts the focus back on the date and builds nothing.
    Data("edtDataInv", "01122026");
    Data("edtDataMovIni", "01122026");
    Data("edtDataMovFin", "31122026");
    dialogos.Respostas = {false};
    Filtra();
    ASSERT_TRUE(Espera([&] { return !dialogos.Perguntas.isEmpty(); }));
    EXPECT_EQ(dialogos.Perguntas, QStringList{"Não existe inventário na data especificada! Confirma relatório?"});
    EXPECT_TRUE(EsperaFoco("edtDataInv"));
    EXPECT_EQ(f->Modelo()->rowCount(), 0);
    EXPECT_FALSE(Controle<QPushButton>(f, "btnImprimir")->isEnabled());
    dialogos.Perguntas.clear();

    // Another workstation records a count for product 5 after the window opened: the set reads it.
    QSqlDatabase outra = banco->AbreOutra("outra");
    orv::ExecutaSQL("Insert into InventarioEstoque (CodPro, DataInv, Quantidade) values (5, '2026-11-30', 1250)", {}, outra);
    Data("edtDataInv", "30112026");
    Filtra();
    ASSERT_TRUE(Espera([&] { return f->Modelo()->rowCount() == 5; })) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(dialogos.Perguntas.isEmpty());
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(Controle<QPushButton>(f, "btnImprimir")->isEnabled());
    EXPECT_FALSE(Controle<QLabel>(f, "lblVazio")->isVisible());
    EXPECT_EQ(f->Modelo()->index(4, 4).data().toString(), "1.250,00");
    EXPECT_EQ(Controle<QLabel>(f, "memContador")->text(), "");

    // Down to product 2, then the receipt page: its lines add up to the row's "Qtd.cupom".
    ASSERT_TRUE(VaiAte("cxgRel"));
    Tecla(Qt::Key_Down);
    ASSERT_TRUE(Espera([&] { return Controle<QTableView>(f, "cxgRel")->currentIndex().row() == 1; }));
    ASSERT_TRUE(VaiAte("grdEntradas"));
    EXPECT_EQ(f->Detalhe()->rowCount(), 2);
    Tecla(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(Espera([&] { return Controle<QTabWidget>(f, "pgcRel")->currentIndex() == 1; }));
    ASSERT_EQ(f->Detalhe()->rowCount(), 1);
    EXPECT_EQ(f->Detalhe()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "COO");
    EXPECT_EQ(f->Detalhe()->index(0, 1).data().toString(), "3,00");
    EXPECT_EQ(f->Modelo()->index(1, 6).data().toString(), "3,00");
    SalvaTela(f, "estoque69/inventario_movimento.png");
    // Every column, the balance last, within the grid at the size the window opened in.
    auto* grade = Controle<QTableView>(f, "cxgRel");
    QHeaderView* h = grade->horizontalHeader();
    EXPECT_LE(h->sectionViewportPosition(9) + h->sectionSize(9), grade->viewport()->width());
    EXPECT_GE(h->sectionViewportPosition(0), 0);
    EXPECT_LE(f->frameGeometry().width(), 1366);
    EXPECT_LE(f->frameGeometry().height(), 768);

    QString pagina;
    roteiro.Quando<orv::TfrmVisualizacao>([&](orv::TfrmVisualizacao* v) {
        pagina = v->Documento()->TextoPagina(0);
        SalvaTela(v, "estoque69/inventario_movimento_visualizacao.png");
        Tecla(Qt::Key_Escape);
    });
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_FALSE(orv::ExisteImpressaoAberta());
    EXPECT_TRUE(pagina.contains("Relatorio de inventário/movimentação")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("1267,50   126,00     6,00     4,00     1,00  1384,50")) << pagina.toStdString();

    f->activateWindow();
    ASSERT_TRUE(Espera([&] { return Foco() && Foco()->window() == f; }));

    // "Excel": the grid's rows in the chosen workbook, read back.
    QTemporaryDir dir;
    const QString arq = dir.filePath("Inventario.xlsx");
    roteiro.Quando<QFileDialog>([arq](QFileDialog* d) {
        EscolheArquivo(d, arq);
        static_cast<QDialog*>(d)->accept();
    });
    ASSERT_TRUE(VaiAte("btnExcel"));
    Tecla(Qt::Key_Space);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && !dialogos.Mensagens.empty(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(dialogos.Textos(), QStringList{"Inventário exportado com sucesso!"});
    const QStringList planilha = LinhasPlanilha(arq);
    ASSERT_EQ(planilha.size(), 6) << planilha.join("\n").toStdString();
    EXPECT_EQ(planilha[5], "5\tPARADO\tVELA DE IGNICAO\tBOSCH\t1250\t0\t0\t0\t0\t1250");

    f->activateWindow();
    ASSERT_TRUE(Espera([&] { return Foco() && Foco()->window() == f; }));
    Tecla(Qt::Key_L, Qt::AltModifier);
    ASSERT_TRUE(EsperaFoco("edtDataInv"));
    EXPECT_EQ(f->Modelo()->rowCount(), 0);
    EXPECT_EQ(f->Detalhe()->rowCount(), 0);
    EXPECT_FALSE(Controle<QPushButton>(f, "btnImprimir")->isEnabled());
    EXPECT_FALSE(Controle<QPushButton>(f, "btnExcel")->isEnabled());
    EXPECT_TRUE(orv::TextoDataEdit(Controle<QLineEdit>(f, "edtDataMovFin")).isEmpty());
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(Espera([] { return frmRelInventarioMov == nullptr; }));
}

}  // namespace
