// The printed lists, the grouping statement, the birthdays, the billing trace and the fiscal
// documents as a clerk uses them: each window opened from its menu entry by keys, filters typed
// (dates as digits), "&Imprimir" by Alt+I into the preview while a field is still being edited,
// Esc out of the preview and out of the window; refusals in Portuguese before any job.
#include "foundation/BiblioBanco.h"
#include "platform/windows/untVisualizacao.h"
#include "reports/sales/LojaRelacoes.h"
#include "reports/sales/RelDocFiscais.h"
#include "reports/sales/windows/untAniversariantes.h"
#include "reports/sales/windows/untRelAgrupamento.h"
#include "reports/sales/windows/untRelDocFiscais.h"
#include "reports/sales/windows/untRelEntradas.h"
#include "reports/sales/windows/untRelFaturamento.h"
#include "reports/sales/windows/untRelVendas.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;

namespace {

// Each test follows one path: Abre brings a window up from its menu entry, Campo fills the
// filters, Imprime returns the first page as text, and Fecha leaves the window before the next one
// is opened.
class RelatoriosRelacoesJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // The base's skip or failure does not stop this method by itself, and the data below needs
        // what the base prepares.
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaLojaRelacoes();
        orv::InstalaVisualizacao();
    }
    void TearDown() override {
        // Viewer and report clock live outside the fixture, so they are put back here or the next
        // test would start with them.
        orv::DefineVisualizador(nullptr);
        orv::DefineAgoraRelatorio(QDateTime());
        JanelaPrincipalDb::TearDown();
    }
    template <class T>
    T* Abre(const QString& entrada) {
        // Returning a value rules out ASSERT, so a failure is recorded and null returned. Callers
        // must check the pointer with ASSERT_NE before using it.
        if (!AbrePorTeclas(entrada)) {
            ADD_FAILURE() << "menu " << entrada.toStdString();
            return nullptr;
        }
        T* f = EsperaJanela<T>();
        if (f) {
            EXPECT_LE(f->frameGeometry().width(), 1366);
            EXPECT_LE(f->frameGeometry().height(), 768);
        }
        return f;
    }
    static void Campo(const QString& nome, const QString& texto) {
        ASSERT_TRUE(TabAte(nome));
        // Home and Shift+End select the whole content, so the typed text replaces it. An empty
        // text only leaves the selection standing; the caller then has to press Delete to clear
        // the field.
        Tecla(Qt::Key_Home);
        Tecla(Qt::Key_End, Qt::ShiftModifier);
        Digita(texto);
    }
    // Alt+I, the preview's first page read and its screen saved, Esc; empty when no preview came.
    QString Imprime(QWidget* janela, const QString& tela) {
        QString pagina;
        TRoteiro r;
        r.Quando<orv::TfrmVisualizacao>([&](orv::TfrmVisualizacao* v) {
            pagina = v->Documento()->TextoPagina(0);
            SalvaTela(v, tela + "_preview.png");
            Tecla(Qt::Key_Escape);
        });
        SalvaTela(janela, tela + ".png");
        // No Enter comes before this, so the last field typed may still be in edit. The window has
        // to take over its content before it prints, or the report would use the old filter.
        Tecla(Qt::Key_I, Qt::AltModifier);
        EXPECT_TRUE(Espera([&] { return r.Concluido(); })) << r.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
        EXPECT_FALSE(orv::ExisteImpressaoAberta());
        return pagina;
    }
    void Fecha(QWidget* f) {
        // The preview or another window may have been active last, and Esc must go to this one.
        Reativa(f);
        Tecla(Qt::Key_Escape);
        EXPECT_TRUE(Espera([&] { return !f->isVisible(); }));
    }
};

TEST_F(RelatoriosRelacoesJanelaDb, RelacaoDeVendasEEntradasImpressas) {
    auto* f = Abre<TfrmRelVendas>("mamRelatorioVendas");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(EsperaFoco("mseNumDoc"));
    // 31/02/2026 is a complete date with no such day, which tests the day itself and not a missing
    // digit.
    Campo("mseDataLancIni", "31022026");
    dialogos.Mensagens.clear();
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    // The date edit refuses the day as the key commits it; no job.
    EXPECT_EQ(dialogos.Textos().first(), "Data inválida");
    EXPECT_FALSE(orv::ExisteImpressaoAberta());
    dialogos.Mensagens.clear();
    // Only the start date is given; the open end shows up in the printed period as a blank date.
    Campo("mseDataLancIni", "02122026");
    Campo("mseCodCli", "1");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(f, "dbleNomeCli")->text(), "AUTO PECAS BOA VIAGEM LTDA");
    const QString p = Imprime(f, "relacao_vendas/relatorio");
    EXPECT_TRUE(p.contains("PERÍODO : 02/12/2026 a   /  /")) << p.toStdString();
    EXPECT_TRUE(p.contains("OS7")) << p.toStdString();
    // NF100 is from the same customer, so it is the start date of 02/12 that must keep it out.
    EXPECT_FALSE(p.contains("NF100"));
    Fecha(f);

    ExecutaSQL("Insert into RelEntradas (CodFor, NumDoc, Valor, DataLanc, DataVenc) values (2, '4455', 2000, '2026-12-18', '2026-12-01')");
    auto* e = Abre<TfrmRelEntradas>("mamRelRelacaoDeEntradas");
    ASSERT_NE(e, nullptr);
    // No supplier has code 9. Enter is not pressed, so the check has to come from the print
    // request itself.
    Campo("mseCodFor", "9");
    dialogos.Mensagens.clear();
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos().last(), "Fornecedor inválido");
    dialogos.Mensagens.clear();
    Campo("mseCodFor", "2");
    const QString q = Imprime(e, "relacao_entradas/relatorio");
    EXPECT_TRUE(q.contains("RELATORIO DE RELAÇÃO DE ENTRADAS"));
    EXPECT_TRUE(q.contains("PECAS SUL"));
    EXPECT_TRUE(q.contains("2000,00"));
    Fecha(e);
}

TEST_F(RelatoriosRelacoesJanelaDb, AgrupamentoPorParcelas) {
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat) values (1, 'AG1', '2026-12-10', 2000)");
    // Two instalments of 1000 make up the 2000 of AG1: AG1/1 falls due on 10/01/2027 and AG1/2 on
    // 10/02/2027.
    for (int i = 1; i <= 2; ++i)
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, DataVenc, ValPrest, Acrescimo, DocGrupo) values (1, 'AG1', ?, ?, ?, 1000, 0, 'GRUPO')",
                   {i, QStringLiteral("AG1/%1").arg(i), QDate(2027, i, 10)});
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat) values (1, '700', '2026-12-01', 2000)");
    // Document 700 carries AG1 in DocGrupo, and that ties it to the grouping document whose
    // statement is printed.
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, DataVenc, ValPrest, DocGrupo) values (1, '700', 1, '2026-12-20', 2000, 'AG1')");
    auto* f = Abre<TfrmRelAgrupamento>("menRelAgrupamento");
    ASSERT_NE(f, nullptr);
    // The document's list before a customer: told, no search.
    Campo("dbleDocumento", "AG");
    dialogos.Mensagens.clear();
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos().last(), "Informe o cliente!");
    EXPECT_TRUE(EsperaFoco("edtCodCli"));
    dialogos.Mensagens.clear();
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocumento"));
    // The AG from the first attempt is still in the field, so it is selected and typed over.
    Tecla(Qt::Key_Home);
    Tecla(Qt::Key_End, Qt::ShiftModifier);
    Digita("AG");
    Tecla(Qt::Key_Return);
    // The search completes the typed AG to the one document that begins with it for customer 1.
    ASSERT_TRUE(Espera([&] { return Controle<QLineEdit>(f, "dbleDocumento")->text() == "AG1"; })) << Controle<QLineEdit>(f, "dbleDocumento")->text().toStdString();
    const QString p = Imprime(f, "agrupamento/janela");
    EXPECT_TRUE(p.contains("PARCELA   : AG1/1"));
    EXPECT_TRUE(p.contains("NF 8001"));
    Fecha(f);
}

TEST_F(RelatoriosRelacoesJanelaDb, AniversariantesDaViradaDoAno) {
    auto* f = Abre<TFrmAniversariantes>("mamAniversariantes");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(EsperaFoco("mseDataIni"));
    // Print asked before any filtering prints the range typed.
    Campo("mseDataIni", "26122026");
    // The range runs over the new year, so comparing day and month alone would fail: 26/12 comes
    // after 05/01. Both 28/12 and 03/01 have to be found.
    Campo("mseDataFin", "05012027");
    const QString p = Imprime(f, "aniversariantes/sem_filtrar");
    // The printed list cuts names to 20 characters, hence VIAGE here, while the grid below shows
    // the name in full.
    EXPECT_TRUE(p.contains("AUTO PECAS BOA VIAGE  28/12")) << p.toStdString();
    EXPECT_TRUE(p.contains("JOAO DA SILVA MECANI  03/01"));
    Reativa(f);
    ASSERT_TRUE(TeclaDoBotao(Controle<QPushButton>(f, "bitFiltrar"), Qt::Key_F));
    auto* g = Controle<QTableWidget>(f, "DBGrid1");
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(g->item(0, 1)->text(), "AUTO PECAS BOA VIAGEM LTDA");
    SalvaTela(f, "aniversariantes/grade.png");
    Campo("mseDataFin", "");
    // Campo with an empty text has only selected the date; this key clears it.
    Tecla(Qt::Key_Delete);
    dialogos.Mensagens.clear();
    ASSERT_TRUE(TeclaDoBotao(Controle<QPushButton>(f, "bitFiltrar"), Qt::Key_F));
    EXPECT_EQ(dialogos.Textos(), QStringList{"Data final deve ser preenchida!"});
    Fecha(f);
}

TEST_F(RelatoriosRelacoesJanelaDb, FaturamentoEDocumentosFiscais) {
    auto* f = Abre<TfrmRelFaturamento>("menRelFaturamento");
    ASSERT_NE(f, nullptr);
    Campo("edtDataIni", "01122026");
    Campo("edtDataFin", "02122026");
    const QString p = Imprime(f, "faturamento/janela");
    // The bar and the blank tie the number to its own column, so the same digits inside another
    // value do not count.
    EXPECT_TRUE(p.contains("|9002 ")) << p.toStdString();
    EXPECT_TRUE(p.contains("|9001 "));
    EXPECT_FALSE(p.contains("|703 "));
    Fecha(f);

    orvteste::CriaCuponsPDV();
    auto* d = Abre<TfrmRelDocFiscais>("memRelDocFiscais");
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(EsperaFoco("mseDataIni"));
    // Emptied first, so that the wait ends on the message this key brings and not on an older one.
    dialogos.Mensagens.clear();
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos().last(), "Data inicial inválida!");
    dialogos.Mensagens.clear();
    Campo("mseDataIni", "01122026");
    Campo("mseDataFin", "31122026");
    const QString q = Imprime(d, "doc_fiscais/janela");
    EXPECT_TRUE(q.contains("RELATORIO DE DOCUMENTO FISCAIS"));
    EXPECT_TRUE(q.contains("5060,00")) << q.toStdString();
    // With the point-of-sale database elsewhere and not reachable: told, nothing printed.
    ExecutaSQL("Update Config Set TipoPDV = 'N'");
    // The window stays open with the same valid dates that have just printed, so the refusal shows
    // that the setting is read at each print and not only on opening.
    dialogos.Mensagens.clear();
    Reativa(d);
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos(), QStringList{orv::relatorios::docfiscais::kMsgSemConexaoPDV});
    EXPECT_FALSE(orv::ExisteImpressaoAberta());
    Fecha(d);
}

}  // namespace
