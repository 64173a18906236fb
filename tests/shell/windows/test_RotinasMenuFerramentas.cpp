/*
 * Runs two entries of the main menu from the keyboard to their visible result: the export of the
 * registries to files, and the print preview of the chart of accounts. Each test prepares its rows
 * by SQL and registers in roteiro what to do when the expected window appears, since that window
 * is handled while the menu entry is still running. It then opens the entry, waits for the outcome
 * and checks the messages, files or flags left behind.
 */
#include "foundation/BiblioBanco.h"
#include "foundation/Configuracao.h"
#include "platform/DataPacket.h"
#include "platform/windows/untVisualizacao.h"
#include "shell/windows/FormDinamico.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

using namespace orvteste;

namespace {
class RotinasMenuFerramentasDb : public JanelaPrincipalDb {};
}  // namespace

// "Exportar cadastros" with no point-of-sale database chosen: the question, the start prompt typed
// by keys and confirmed with Enter, the files in the program folder and the closing message.
TEST_F(RotinasMenuFerramentasDb, ExportarCadastrosParaArquivos) {
    orv::ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (5, 'NGK')");
    orv::ExecutaSQL("Update Config Set DataExpECF = '2026-12-17 00:00:00'");
    // The settings are held in a loaded data set, so a change made directly by SQL is seen only
    // after a reload.
    orv::cdsConfig().Recarrega();
    dialogos.Respostas = {true};
    QString proposto;
    roteiro.Quando<TfrmDinamico>([&](TfrmDinamico* d) {
        auto* mse = d->findChild<QLineEdit*>("mseDataExportacao");
        EXPECT_TRUE(EsperaFoco("mseDataExportacao")) << NomeFoco().toStdString();
        proposto = mse->text();
        orvteste::SalvaTela(d, QStringLiteral("ferramentas2-exportacao-ecf.png"));
        Tecla(Qt::Key_Home);
        // Home puts the cursor at the start of the masked field. The fourteen digits fill it as
        // 01/01/2000 00:00:00, with the separators coming from the mask.
        Digita("01012000000000");
        Tecla(Qt::Key_Return);   // to the OK button
        EXPECT_TRUE(EsperaFoco("btnConfirmar")) << NomeFoco().toStdString();
        Tecla(Qt::Key_Return);
        if (d->isVisible()) d->done(QDialog::Rejected);   // never leave the test hanging in the prompt
    });
    EXPECT_TRUE(AbrePorTeclas("Exportarcadastros1")) << "entrada fora do alcance do teclado";
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); })) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(dialogos.Perguntas, QStringList{"Deseja fazer exportação para ECF?"});
    // The prompt must propose the date stored in DataExpECF, read here before the typing replaced
    // it.
    EXPECT_EQ(proposto, "17/12/2026 00:00:00");
    ASSERT_EQ(dialogos.Textos(), QStringList{"Exportação realizada com sucesso!"});
    const orv::TDataPacket marcas = orv::TDataPacket::Le(QDir(banco->Pasta()).filePath("Marcas.xml"));
    ASSERT_EQ(marcas.Linhas.size(), 1);
    EXPECT_EQ(marcas.Valor(0, "DESCMARCA").toString(), "NGK");
    // The typed date must not have been stored as the last export: 01/01/2000 would fail this
    // comparison.
    EXPECT_GT(orv::ValorSQL("Select DataExpECF From Config").toDateTime(), QDateTime(QDate(2026, 1, 1), QTime(0, 0)));

    // Answering No does nothing at all.
    QFile::remove(QDir(banco->Pasta()).filePath("Marcas.xml"));
    // The file of the first export was removed and its messages cleared, so whatever appears from
    // here on can only come from the second run.
    dialogos.Mensagens.clear();
    dialogos.Respostas = {false};
    EXPECT_TRUE(AbrePorTeclas("Exportarcadastros1")) << "entrada fora do alcance do teclado";
    EXPECT_TRUE(dialogos.Mensagens.empty());
    EXPECT_FALSE(QFile::exists(QDir(banco->Pasta()).filePath("Marcas.xml")));
}

// "Plano de contas" of the reports menu opens the preview on the printed chart.
TEST_F(RotinasMenuFerramentasDb, PlanoDeContasAbreAVisualizacao) {
    // The group is inserted first because the account below refers to it by CodGrupo 3.
    orv::ExecutaSQL("Insert Into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) Values (3, 'C', 'RECEITAS')");
    orv::ExecutaSQL("Insert Into PlanoCtContas (CodConta, DescConta, CodGrupo, GrupoDRE) Values (3, 'VENDAS', 3, 3)");
    orv::InstalaVisualizacao();   // as the program's start does
    bool viu = false;
    roteiro.Quando<orv::TfrmVisualizacao>([&](orv::TfrmVisualizacao* v) {
        // The title is only noted here and checked at the end, so the Escape that closes the
        // preview is sent whatever the title is.
        viu = v->windowTitle().contains("Visualização de Impressão");
        orvteste::SalvaTela(v, QStringLiteral("ferramentas2-plano-contas.png"));
        Tecla(Qt::Key_Escape);
    });
    EXPECT_TRUE(AbrePorTeclas("menRelPlanoCtContas")) << "entrada fora do alcance do teclado";
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(viu);
    // The preview and print hooks outlive the test, so both are cleared for the tests that run
    // after it in the same process.
    orv::DefineVisualizador(nullptr);
    orv::DefineImpressaoGrafica(nullptr);
}
