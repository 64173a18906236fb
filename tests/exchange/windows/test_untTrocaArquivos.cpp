// Files in and out through the windows: the registry import run from its menu entry by keys with
// its options and saved defaults, and the credit bureau's window typed, filtered, marked and
// written through its save dialog.
#include "exchange/cadastros/TrocaCadastros.h"
#include "exchange/cadastros/windows/untTrocaCadastros.h"
#include "exchange/serasa/windows/untArquivoSerasa.h"
#include "foundation/Instalacao.h"
#include "support/DialogoArquivo.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

// Runs file exchange from the main window's menu and checks the result in the tables and on disk.
// Each test inserts its own rows, then queues steps in roteiro that wait for a window or a message
// and press the next keys. The steps are queued before the key that opens a dialog, as that dialog
// takes control until it is closed. The tests end by waiting for the queue to run out or for the
// messages, then compare what was written.
class TrocaArquivosJanelaDb : public JanelaPrincipalDb {};

TEST_F(TrocaArquivosJanelaDb, ImportacaoPorTeclasComOpcoesSalvas) {
    ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
    ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro) values (1, 'PASTILHA')");
    ExecutaSQL("Insert into Produtos (CodPro, CodFabr, CodDescPro, ReferenciaInterna, CodProFabr, PreVenda, PreCus, Local) "
               "values (100, 1, 1, 'REF-100', 'BN-100', 1234.56, 1000, 'A1')");
    // Exported before the update below, with yesterday as the reference date so that rows inserted
    // today are included. The files therefore hold BN-100 and 1234.56.
    orv::troca::ExportaCadastros(orv::PastaPrograma(), QDate::currentDate().addDays(-1));
    // The files carry the old price; this installation changed it since.
    ExecutaSQL("Update Produtos Set PreVenda = 2000, CodProFabr = 'MUDOU' Where CodPro = 100");

    // A failed ASSERT inside a step leaves only that step's function; the test itself goes on to
    // the wait below, which prints the steps still pending.
    roteiro.Quando<TfrmImportaDados>(
        [&](TfrmImportaDados* d) {
            ASSERT_TRUE(EsperaFoco("ckbLocal"));
            SalvaTela(d, "wt60-telas/importa-dados.png");
            Tecla(Qt::Key_Tab);  // "Importar custo do produto"
            Tecla(Qt::Key_Tab);  // "Importar preço de venda do produto"
            ASSERT_EQ(NomeFoco(), "ckbPrecoVenda");
            Tecla(Qt::Key_Space);
            // Saves the ticked options as defaults. The message it raises is what the next step
            // waits for, so the import starts only after the saving.
            Tecla(Qt::Key_P, Qt::AltModifier);  // "&Padrão"
        },
        "opções");
    // Presses Alt+E to run the import with the price option ticked; its closing message then
    // triggers the last step, which leaves with Escape.
    roteiro.Quando([&] { return dialogos.Textos().contains("Valores padrões salvos com sucesso!"); },
                   [&] { Tecla(Qt::Key_E, Qt::AltModifier); }, "executar");
    roteiro.Quando([&] { return dialogos.Textos().contains("Importação realizada!"); }, [&] { Tecla(Qt::Key_Escape); }, "fim");
    ASSERT_TRUE(AbrePorTeclas("mamImportarCadastros"));
    // An empty queue isn't enough: the last step only sends Escape, so the wait also asks that no
    // modal window is left before the tables are read.
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select CodProFabr From Produtos Where CodPro = 100").toString(), "BN-100");
    // The manufacturer's code came back without an option being ticked for it here; the price,
    // 2000 until now, came back with the ticked ckbPrecoVenda.
    EXPECT_DOUBLE_EQ(ValorSQL("Select PreVenda From Produtos Where CodPro = 100").toDouble(), 1234.56);
    EXPECT_EQ(ValorSQL("Select Count(*) From Auditoria Where Modulo = 'IMPORTACAO DE DADOS'").toInt(), 1);

    // Opened again: the saved option is checked.
    roteiro.Quando<TfrmImportaDados>(
        [&](TfrmImportaDados* d) {
            // Only the price was ticked before saving; the cost was passed over by Tab and must
            // come up clear.
            EXPECT_TRUE(d->findChild<QCheckBox*>("ckbPrecoVenda")->isChecked());
            EXPECT_FALSE(d->findChild<QCheckBox*>("ckbCusto")->isChecked());
            Tecla(Qt::Key_Escape);
        },
        "reaberta");
    ASSERT_TRUE(AbrePorTeclas("mamImportarCadastros"));
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; })) << roteiro.Pendentes().toStdString();
}

TEST_F(TrocaArquivosJanelaDb, ExportacaoPorTeclasComDataDigitada) {
    ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
    ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro) values (1, 'PASTILHA')");
    ExecutaSQL("Insert into Produtos (CodPro, CodFabr, CodDescPro, ReferenciaInterna, CodProFabr, PreVenda, PreCus, Local) "
               "values (100, 1, 1, 'REF-100', 'BN-100', 1234.56, 1000, 'A1')");
    const QString produtos = QDir(orv::PastaPrograma()).filePath("Produtos.xml");
    // Takes away a file left by an earlier run, so that finding it later proves this export wrote
    // it.
    QFile::remove(produtos);
    roteiro.Quando<TfrmExportaDados>(
        [&](TfrmExportaDados* d) {
            ASSERT_TRUE(EsperaFoco("mseDataRef"));
            SalvaTela(d, "wt60-telas/exporta-dados.png");
            // Home puts the cursor at the start of the date, so the eight digits fill it from the
            // first position.
            Tecla(Qt::Key_Home);
            Digita("31022026");  // not a date
            Tecla(Qt::Key_E, Qt::AltModifier);
        },
        "data inválida");
    // The refusal of 31 February must come before anything is written, and the focus returns to
    // the date so it can be typed over in the same window.
    roteiro.Quando([&] { return dialogos.Textos().join("|").contains("inválida"); },
                   [&] {
                       EXPECT_FALSE(QFile::exists(produtos));
                       ASSERT_TRUE(EsperaFoco("mseDataRef"));
                       Tecla(Qt::Key_Home);
                       Digita("01012000");
                       Tecla(Qt::Key_E, Qt::AltModifier);
                   },
                   "data boa");
    roteiro.Quando([&] { return dialogos.Textos().contains("Migração realizada!"); }, [&] { Tecla(Qt::Key_Escape); }, "fim");
    ASSERT_TRUE(AbrePorTeclas("mamExportarCadastros"));
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    // The export writes the whole set of exchange files, including those for tables this test has
    // put nothing in.
    for (const QString& n : orv::troca::ArquivosTroca()) EXPECT_TRUE(QFile::exists(QDir(orv::PastaPrograma()).filePath(n))) << n.toStdString();
    QFile f(produtos);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("REFERENCIAINTERNA=\"REF-100\""));
}

TEST_F(TrocaArquivosJanelaDb, ArquivoSerasaDigitadoMarcadoEGerado) {
    ExecutaSQL("Update Config Set CNPJEmp = '11222333000181'");
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli, CNPJCli) values (101, 'AUTO PECAS ALFA', '12345678000190')");
    // The invoice of 2234.56 is split into two instalments, 1234.56 and 1000. It is issued in
    // December 2026 while both fall due in 2027, so the range typed below finds them by the issue
    // date.
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat) values (101, 'D1', '2026-12-01', 2234.56)");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc) values (101, 'D1', 1, 'D1-1', 1234.56, '2027-01-01')");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc) values (101, 'D1', 2, 'D1-2', 1000, '2027-02-01')");

    ASSERT_TRUE(AbrePorTeclas("menArquivoSerasa"));
    auto* j = EsperaJanela<TfrmArquivoSerasa>();
    ASSERT_TRUE(j);
    ASSERT_TRUE(EsperaFoco("mseDataIni"));
    Digita("01122026");
    Tecla(Qt::Key_Tab);
    ASSERT_TRUE(EsperaFoco("mseDataFin"));
    Digita("31122026");
    Tecla(Qt::Key_F, Qt::AltModifier);
    auto* abertas = Controle<QTableWidget>(j, "grdAbertas");
    // Space goes to whatever has the focus, so the wait covers the grid's focus as well as its two
    // rows.
    ASSERT_TRUE(Espera([&] { return abertas->rowCount() == 2 && abertas->hasFocus(); }));
    EXPECT_EQ(abertas->item(0, 5)->text(), "1234,56");
    Tecla(Qt::Key_Space);  // marks D1-1 only
    // Asks the window's own list, not the grid's drawing, whether the mark was taken.
    ASSERT_TRUE(Espera([&] { return j->Abertas().first().Marcado; }));
    SalvaTela(j, "wt60-telas/arquivo-serasa.png");

    // Another workstation reports D1-1 meanwhile: nothing written, a clear message.
    ExecutaSQL("Update CtItRec Set StatusSerasa = 0 Where Duplicata = 'D1-1'");
    const QString arquivo = banco->Pasta() + "/Serasa.txt";
    roteiro.Quando<QFileDialog>([&](QFileDialog* f) {
        EscolheArquivo(f, arquivo);
        // QFileDialog keeps accept protected, while QDialog has it public; the cast makes the call
        // possible, and being virtual it still runs the file dialog's own version.
        static_cast<QDialog*>(f)->accept();
    });
    Tecla(Qt::Key_G, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && !dialogos.Mensagens.empty(); })) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(dialogos.Textos().join("|").contains("alterado por outro usuário")) << dialogos.Textos().join("|").toStdString();
    EXPECT_FALSE(QFile::exists(arquivo));
    // The refusal leaves the customer unmarked as well, so neither the disk nor the tables show a
    // half-done report.
    EXPECT_EQ(ValorSQL("Select Count(*) From Clientes Where TrSerasa = 'S'").toInt(), 0);

    // Filtered again, D1-2 marked and written.
    ExecutaSQL("Update CtItRec Set StatusSerasa = Null Where Duplicata = 'D1-1'");
    j->activateWindow();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    Tecla(Qt::Key_F, Qt::AltModifier);
    // The new lists come unmarked (D1-1 was marked in the old ones).
    ASSERT_TRUE(Espera([&] { return abertas->rowCount() == 2 && !j->Abertas().first().Marcado && abertas->hasFocus(); }));
    Tecla(Qt::Key_Down);
    // Return marks the current row just as Space did above.
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return j->Abertas().at(1).Marcado; }));
    roteiro.Quando<QFileDialog>([&](QFileDialog* f) {
        EscolheArquivo(f, arquivo);
        static_cast<QDialog*>(f)->accept();
    });
    Tecla(Qt::Key_G, Qt::AltModifier);
    // The file alone doesn't end the wait: the window also empties its list after writing, and the
    // status is read only then.
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QFile::exists(arquivo) && abertas->rowCount() == 0; }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    // Only the marked D1-2 becomes 0; D1-1 was listed but left unmarked, and stays null.
    EXPECT_EQ(ValorSQL("Select List(Duplicata || '=' || Coalesce(StatusSerasa, '-')) From CtItRec").toString(), "D1-1=-,D1-2=0");
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("#DD1-2"));
}

TEST_F(TrocaArquivosJanelaDb, MovimentacaoECFPeloMenu) {
    // Builds one fixed-width record: 240 blanks, the type in the first three places, then each
    // value at its position. Positions count from 1, hence pos - 1: {4, "BE0123"} fills indexes 3
    // to 8, right after the type. Each value replaces as many blanks as it has characters, so the
    // length stays 240.
    auto linha = [](const char* tipo, std::initializer_list<std::pair<int, QString>> campos) {
        QString l(240, ' ');
        l.replace(0, 3, tipo);
        for (const auto& [pos, v] : campos) l.replace(pos - 1, v.size(), v);
        return l;
    };
    const QString bom = banco->Pasta() + "/mov.txt", ruim = banco->Pasta() + "/ruim.txt";
    // In the E12 record, "001000" at 53 is read back below as COO 1000, and "00000000123456" at 87
    // as 1234.56, the last two digits being cents.
    const QStringList linhas{linha("E01", {{4, "BE0123"}, {52, "MP-4000"}}),
                             linha("E12", {{47, "000045"}, {53, "001000"}, {59, "000001"}, {65, "20261201"}, {87, "00000000123456"}})};
    // The bad file holds the same two good records and then a third line cut short after seven
    // characters, so the fault comes only after valid data.
    for (const auto& [nome, texto] : {std::pair{bom, linhas.join("\r\n")}, std::pair{ruim, linhas.join("\r\n") + "\r\nE14XXXX"}}) {
        QFile f(nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toLatin1());
    }
    // The bad file goes first, so anything it left behind would be there when the good one is
    // read. Messages aren't cleared between the two, hence one expected after the first and two
    // after the second.
    for (const QString& arquivo : {ruim, bom}) {
        roteiro.Quando<QFileDialog>([arquivo](QFileDialog* f) {
            EscolheArquivo(f, arquivo);
            static_cast<QDialog*>(f)->accept();
        });
        ASSERT_TRUE(AbrePorTeclas("memImpMovECF"));
        ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && dialogos.Mensagens.size() == (arquivo == ruim ? 1u : 2u); }))
            << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    }
    // The bad file: its line named in Portuguese in an error box, nothing written; then the good one.
    EXPECT_TRUE(dialogos.Textos().at(0).startsWith("Impossivel importar a movimentação. Erro: \nLinha 3: Registro E14 incompleto"))
        << dialogos.Textos().at(0).toStdString();
    EXPECT_EQ(dialogos.Mensagens.at(0).Tipo, orv::TTipoMensagem::Erro);
    EXPECT_EQ(dialogos.Mensagens.at(1).Tipo, orv::TTipoMensagem::Informacao);
    EXPECT_EQ(dialogos.Textos().at(1), "Importação realizada com sucesso!");
    EXPECT_DOUBLE_EQ(ValorSQL("Select VlrTotal From ReducaoZ Where COO = 1000").toDouble(), 1234.56);
    // The E12 record was offered by both files and has left a single row.
    EXPECT_EQ(ValorSQL("Select Count(*) From ReducaoZ").toInt(), 1);
}

}  // namespace
