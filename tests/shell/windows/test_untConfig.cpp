// The configuration window as the user runs it: opened from the menu, fields changed by keys on
// several pages, saved with Alt+C, opened again.
#include "support/DialogoArquivo.h"
#include "support/JanelaTeste.h"

#include "foundation/Configuracao.h"
#include "foundation/Instalacao.h"
#include "shell/ConfigSistema.h"
#include "shell/windows/untConfig.h"
#include "foundation/ChaveLoja.h"
#include "foundation/windows/untDbzLookupEditForm.h"
#include "support/Tela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QInputDialog>
#include <QListWidget>
#include <QAbstractButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QImage>
#include <QLabel>
#include <QTableView>

using namespace orvteste;

class ConfigJanelaDb : public JanelaPrincipalDb {
protected:
    TfrmConfig* Abre() {
        // The user comes back to the main window (offscreen, a closed window leaves none active).
        menu->activateWindow();
        EXPECT_TRUE(Espera([&] { return menu->isActiveWindow(); }, 10000));
        EXPECT_TRUE(AbrePorTeclas(QStringLiteral("mamConfig"))) << "entrada fora do alcance do teclado";
        TfrmConfig* j = EsperaJanela<TfrmConfig>();
        EXPECT_NE(j, nullptr) << dialogos.Textos().join('|').toStdString() << " aberta: " << (frmConfig != nullptr);
        if (j) {
            EXPECT_TRUE(EsperaFoco(QStringLiteral("edtNomeEmpresa")));
        }
        return j;
    }
    // A click on the page's tab, as the user picks a page.
    static void Pagina(TfrmConfig* j, const char* controle, const char* pagina) {
        auto* t = Controle<QTabWidget>(j, controle);
        auto* p = Controle<QWidget>(j, pagina);
        if (!t || !p) return;
        const int i = t->indexOf(p);
        QTest::mouseClick(t->tabBar(), Qt::LeftButton, Qt::NoModifier, t->tabBar()->tabRect(i).center());
        EXPECT_TRUE(Espera([&] { return t->currentIndex() == i; }, 10000)) << pagina;
    }
    // A click into the field, then its whole text replaced by typing.
    static void Preenche(TfrmConfig* j, const char* campo, const QString& texto) {
        auto* e = Controle<QLineEdit>(j, campo);
        if (!e) return;
        QTest::mouseClick(e, Qt::LeftButton);
        ASSERT_TRUE(EsperaFoco(QLatin1String(campo)));
        Tecla(Qt::Key_A, Qt::ControlModifier);
        if (texto.isEmpty()) Tecla(Qt::Key_Backspace);
        else Digita(texto);
    }
    static QString Texto(TfrmConfig* j, const char* campo) {
        auto* e = Controle<QLineEdit>(j, campo);
        return e ? e->text() : QString();
    }
    bool Fechou() {
        return Espera([] { return frmConfig == nullptr; }, 20000);
    }
};

// Values typed on several pages are saved together and shown again at the next opening, with the
// field rules applied on the way; the e-mail password is stored encrypted and never shown back.
TEST_F(ConfigJanelaDb, AlteraPorTeclasGravaEReabre) {
    TfrmConfig* j = Abre();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_A, Qt::ControlModifier);
    Digita(QStringLiteral("auto peças orvalis"));
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(EsperaFoco(QStringLiteral("edtNomeFantasia")));
    EXPECT_EQ(Texto(j, "edtNomeEmpresa"), QStringLiteral("AUTO PEÇAS ORVALIS"));

    Tecla(Qt::Key_P, Qt::AltModifier);   // "&Parametros de funcionamento"
    EXPECT_TRUE(Espera([&] { return Controle<QTabWidget>(j, "pgcConfig")->currentWidget()->objectName() == "tbsParametros"; }, 10000));
    Pagina(j, "pgcFinanceiro", "tbsVendas");
    Preenche(j, "edtNViasPv", QStringLiteral("0"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Texto(j, "edtNViasPv"), "1");   // no print without a copy

    Pagina(j, "pgcFinanceiro", "tbsFinanceiro");
    Preenche(j, "edtJurosMensal", QStringLiteral("2"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Texto(j, "edtJurosMensal"), "2,00");
    Preenche(j, "edtFatMinimo", QStringLiteral("1500"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Texto(j, "edtFatMinimo"), "1500,00");
    Preenche(j, "edtDiasAtraso", QString());
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Texto(j, "edtDiasAtraso"), "-1");   // blank: credit never cut

    Pagina(j, "pgcFinanceiro", "tbsGeral");
    Preenche(j, "edtPathFigProd", QStringLiteral("C:\\FOTOS\\"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Texto(j, "edtPathFigProd"), "C:\\FOTOS");

    Pagina(j, "pgcFinanceiro", "tbsEmail");
    Preenche(j, "edtSenhaSMTP", QStringLiteral("segredo1"));

    Pagina(j, "pgcConfig", "tbsValidacaoNF");
    auto* valida = Controle<QCheckBox>(j, "chkValidaNFE");
    QTest::mouseClick(valida, Qt::LeftButton, Qt::NoModifier, QPoint(8, valida->height() / 2));
    EXPECT_TRUE(valida->isChecked());
    Preenche(j, "mseNumSerie", QStringLiteral("A"));
    Tecla(Qt::Key_Return);   // listed, field cleared, focus stays
    EXPECT_TRUE(EsperaFoco(QStringLiteral("mseNumSerie")));
    Digita(QStringLiteral("1"));
    Tecla(Qt::Key_Return);

    Tecla(Qt::Key_C, Qt::AltModifier);   // "&Confirmar"
    ASSERT_TRUE(Fechou()) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(orv::ValorSQL("Select Empresa From Config").toString(), QStringLiteral("AUTO PEÇAS ORVALIS"));
    EXPECT_EQ(orv::ValorSQL("Select NViasPV From Config").toInt(), 1);
    EXPECT_DOUBLE_EQ(orv::ValorSQL("Select JurosMensal From Config").toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(orv::ValorSQL("Select FatMinimo From Config").toDouble(), 1500.0);
    EXPECT_EQ(orv::ValorSQL("Select DiasBloqCred From Config").toInt(), -1);
    EXPECT_EQ(orv::ValorSQL("Select PathFigProd From Config").toString(), "C:\\FOTOS");
    EXPECT_EQ(orv::ValorSQL("Select ValidacaoNF From Config").toString(), "S");
    EXPECT_FALSE(orv::ValorSQL("Select SenhaSMTP From Config").toString().contains("segredo1"));
    // The main window's settings were loaded again.
    EXPECT_EQ(orv::cdsConfig().Texto("EMPRESA"), QStringLiteral("AUTO PEÇAS ORVALIS"));
    EXPECT_EQ(orv::cdsConfig().Segredo("SENHASMTP"), "segredo1");

    j = Abre();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(Texto(j, "edtNomeEmpresa"), QStringLiteral("AUTO PEÇAS ORVALIS"));
    EXPECT_EQ(Texto(j, "edtNViasPv"), "1");
    EXPECT_EQ(Texto(j, "edtJurosMensal"), "2,00");
    EXPECT_EQ(Texto(j, "edtDiasAtraso"), "-1");
    EXPECT_EQ(Texto(j, "edtSenhaSMTP"), "");   // the secret is not read back
    EXPECT_FALSE(Controle<QLineEdit>(j, "edtSenhaSMTP")->placeholderText().isEmpty());
    auto* series = Controle<QListWidget>(j, "lstNumSeries");
    ASSERT_EQ(series->count(), 2);
    EXPECT_EQ(series->item(0)->text(), "A");
    EXPECT_EQ(series->item(1)->text(), "1");
    EXPECT_TRUE(Controle<QCheckBox>(j, "chkValidaNFE")->isChecked());

    // Saved again untouched: the stored password stays as it was.
    const QString cifrada = orv::ValorSQL("Select SenhaSMTP From Config").toString();
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Fechou()) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(orv::ValorSQL("Select SenhaSMTP From Config").toString(), cifrada);
}

// The firm's and the accountant's CNPJ typed with letters (in lower case, shown in capitals): a wrong
// one warns when left as a wrong numeric one does, and both are saved and shown again with them.
TEST_F(ConfigJanelaDb, CNPJComLetrasDigitado) {
    TfrmConfig* j = Abre();
    ASSERT_NE(j, nullptr);
    Preenche(j, "mseCNPJEmp", QStringLiteral("12abc34501de36"));
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(dialogos.Textos().value(dialogos.Textos().size() - 1), "Cnpj não confere!");
    const qsizetype antes = dialogos.Textos().size();
    Preenche(j, "mseCNPJEmp", QStringLiteral("12abc34501de35"));
    EXPECT_EQ(Texto(j, "mseCNPJEmp"), "12.ABC.345/01DE-35");
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(dialogos.Textos().size(), antes);
    Pagina(j, "pgcConfig", "tbsContador");
    Preenche(j, "edtCNPJContador", QStringLiteral("12abn34501de35"));
    Tecla(Qt::Key_C, Qt::AltModifier);   // "&Confirmar"
    ASSERT_TRUE(Fechou()) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(orv::ValorSQL("Select CNPJEmp || '|' || CNPJContador From Config").toString(), "12ABC34501DE35|12ABN34501DE35");
    j = Abre();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(Texto(j, "mseCNPJEmp"), "12.ABC.345/01DE-35");
    EXPECT_EQ(Texto(j, "edtCNPJContador"), "12.ABN.345/01DE-35");
    j->close();
    ASSERT_TRUE(Fechou());
}

// Another workstation saved while this window was open: the save is refused with its message,
// nothing of this window is written, and the window stays open with what was typed.
TEST_F(ConfigJanelaDb, SalvarDepoisDeOutraEstacaoEhRecusado) {
    TfrmConfig* j = Abre();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_A, Qt::ControlModifier);
    Digita(QStringLiteral("desta estacao"));

    QSqlDatabase outra = banco->AbreOutra(QStringLiteral("outra"));
    const orv::TConfigJanela dela = orv::LeConfigJanela(outra);
    orv::TAlteracaoConfig a;
    a.Valores = dela.Valores;
    a.GiroAuto = dela.GiroAuto;
    a.Valores["EMPRESA"] = QStringLiteral("DA OUTRA ESTACAO");
    orv::GravaConfigJanela(dela.Sequencia, a, outra);

    Tecla(Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(Espera([&] { return dialogos.Textos().contains(orv::kMsgConfigAlterada); }, 20000))
        << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(frmConfig, j);
    EXPECT_EQ(Texto(j, "edtNomeEmpresa"), "DESTA ESTACAO");
    EXPECT_EQ(orv::ValorSQL("Select Empresa From Config").toString(), "DA OUTRA ESTACAO");
}

// The checks before the save stop it with their message and write nothing.
TEST_F(ConfigJanelaDb, VerificacoesDoConfirmar) {
    orv::ExecutaSQL("Insert Into UnidadeCusto (CodUC, DesUC) Values (1, 'LOJA')");
    const struct {
        const char* pagina;
        const char* campo;
        const char* texto;
        const char* mensagem;
    } casos[] = {
        {"tbsFinanceiro", "edtUnidadeCusto", "1", "Informe todos os dados para lançamento no contas a pagar!"},
        {"tbsFinanceiro", "edtUnidadeCusto", "7", "Unidade de custo inválida!"},
        {"tbsVendas", "edtFinalPadrao", "1", "Informe a finalizadora e a condição de pagamento!"},
        {"tbsVendas", "edtCliPadrao", "999", "Cliente inválido!"},
    };
    const QString empresa = orv::ValorSQL("Select Coalesce(Empresa, '') From Config").toString();
    for (const auto& k : casos) {
        dialogos.Mensagens.clear();
        TfrmConfig* j = Abre();
        ASSERT_NE(j, nullptr);
        Digita(QStringLiteral("X"));
        Tecla(Qt::Key_P, Qt::AltModifier);
        Pagina(j, "pgcFinanceiro", k.pagina);
        Preenche(j, k.campo, QString::fromUtf8(k.texto));
        Tecla(Qt::Key_C, Qt::AltModifier);
        EXPECT_TRUE(Espera([&] { return dialogos.Textos().contains(QString::fromUtf8(k.mensagem)); }, 20000))
            << k.mensagem << " / " << dialogos.Textos().join('|').toStdString();
        EXPECT_EQ(frmConfig, j) << k.mensagem;
        EXPECT_EQ(orv::ValorSQL("Select Coalesce(Empresa, '') From Config").toString(), empresa) << k.mensagem;
        j->close();
        ASSERT_TRUE(Fechou());
    }
}

// "SIMPLES" disables the other rates and their credits; the save stores 0 in them.
TEST_F(ConfigJanelaDb, RegimeSimplesZeraAliquotas) {
    orv::ExecutaSQL("Update Config Set TipoEmpresa = 0, AliqPIS = 1.65, AliqCofins = 7.6, AliqISS = 5");
    TfrmConfig* j = Abre();
    ASSERT_NE(j, nullptr);
    QTest::mouseClick(Controle<QLineEdit>(j, "mseCNPJEmp"), Qt::LeftButton);
    ASSERT_TRUE(EsperaFoco(QStringLiteral("mseCNPJEmp")));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco(QStringLiteral("cbbTipoEmpresa")));
    dialogos.Respostas = {true, true};   // on the change, and again on the save
    Digita(QStringLiteral("S"));
    EXPECT_EQ(Controle<QComboBox>(j, "cbbTipoEmpresa")->currentText(), "SIMPLES");
    for (const char* n : {"edtAliqPIS", "edtAliqCofins", "edtAliqISS", "edtAliqCSLL", "edtAliqIR"}) {
        EXPECT_FALSE(Controle<QLineEdit>(j, n)->isEnabled()) << n;
        EXPECT_EQ(Texto(j, n), "0,00") << n;
    }
    EXPECT_TRUE(Controle<QLineEdit>(j, "edtAliqSimples")->isEnabled());
    for (const char* n : {"chbCredICMS", "chbCredIPI", "chbCredPIS", "chbCredCofins"})
        EXPECT_FALSE(Controle<QCheckBox>(j, n)->isChecked()) << n;
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Fechou()) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(orv::ValorSQL("Select TipoEmpresa From Config").toInt(), 2);
    EXPECT_DOUBLE_EQ(orv::ValorSQL("Select AliqPIS + AliqCofins + AliqISS From Config").toDouble(), 0.0);
    EXPECT_EQ(orv::ValorSQL("Select CredICMS || CredPIS From Config").toString(), "NN");
}

// Label printers and other stores' servers are written by their own buttons, at once; a port the
// label printing cannot use is refused; a server's password is stored encrypted and an edit that
// leaves the field blank keeps it.
TEST_F(ConfigJanelaDb, ImpressorasEServidoresGravadosPelosBotoes) {
    TfrmConfig* j = Abre();
    ASSERT_NE(j, nullptr);
    Pagina(j, "pgcConfig", "tbsPerifericos");
    Tecla(Qt::Key_I, Qt::AltModifier);   // "&Incluir"
    ASSERT_TRUE(EsperaFoco(QStringLiteral("edtDescricaoImp")));
    Digita(QStringLiteral("BALCAO"));
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco(QStringLiteral("edtPortaImp")));
    Digita(QStringLiteral("LPT1"));
    Tecla(Qt::Key_F, Qt::AltModifier);   // "Con&firmar"
    EXPECT_TRUE(Espera([&] { return dialogos.Textos().join('|').contains(QStringLiteral("Porta da impressora inválida!")); }, 10000))
        << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(orv::ValorSQL("Select Count(*) From ImpressorasEtiquetas").toInt(), 0);
    Preenche(j, "edtPortaImp", QStringLiteral("ARQUIVO:etiquetas"));
    Tecla(Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(Espera([&] { return Controle<QTableWidget>(j, "grdImpEtiq")->rowCount() == 1; }, 10000));
    EXPECT_EQ(orv::ValorSQL("Select Descricao || '/' || Modelo || '/' || Porta || '/' || Dpi From ImpressorasEtiquetas").toString(),
              "BALCAO/Ppla/ARQUIVO:etiquetas/203");

    Pagina(j, "pgcConfig", "tbsRemoto");
    QTest::mouseClick(Controle<QPushButton>(j, "btnIncluirServ"), Qt::LeftButton);
    ASSERT_TRUE(EsperaFoco(QStringLiteral("edtNomeServ")));
    Digita(QStringLiteral("FILIAL"));
    Tecla(Qt::Key_Return);
    Digita(QStringLiteral("filial.loja/3050"));
    // A Firebird password: case-sensitive and longer than the program's login passwords.
    Preenche(j, "edtSenhaServ", QStringLiteral("korda12x"));
    QTest::mouseClick(Controle<QPushButton>(j, "btnConfirmarServ"), Qt::LeftButton);
    EXPECT_TRUE(Espera([&] { return Controle<QTableWidget>(j, "grdServidores")->rowCount() == 1; }, 10000))
        << dialogos.Textos().join('|').toStdString();
    const QString cifrada = orv::ValorSQL("Select Senha From ServidoresRemotos").toString();
    EXPECT_FALSE(cifrada.contains("korda12x", Qt::CaseInsensitive));
    EXPECT_EQ(orv::ServidoresRemotos().value(0).Senha, "korda12x");

    QTest::mouseClick(Controle<QPushButton>(j, "btnAlterarServ"), Qt::LeftButton);
    ASSERT_TRUE(EsperaFoco(QStringLiteral("edtNomeServ")));
    EXPECT_EQ(Texto(j, "edtSenhaServ"), "");   // never shown back
    Tecla(Qt::Key_A, Qt::ControlModifier);
    Digita(QStringLiteral("MATRIZ"));
    QTest::mouseClick(Controle<QPushButton>(j, "btnConfirmarServ"), Qt::LeftButton);
    EXPECT_TRUE(Espera([&] { return orv::ValorSQL("Select Nome From ServidoresRemotos").toString() == "MATRIZ"; }, 10000));
    EXPECT_EQ(orv::ServidoresRemotos().value(0).Senha, "korda12x");

    // The key export writes the shop's key for another workstation, protected by the passphrase.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("chave.orvk"));
    roteiro.Quando<QFileDialog>([&](QFileDialog* d) {
        EscolheArquivo(d, arquivo);
        static_cast<QDialog*>(d)->accept();
    });
    for (int i = 0; i < 2; ++i)
        roteiro.Quando<QInputDialog>([](QInputDialog* d) {
            d->setTextValue(QStringLiteral("frase secreta longa"));
            d->accept();
        });
    QTest::mouseClick(Controle<QPushButton>(j, "btnExportaChave"), Qt::LeftButton);
    EXPECT_TRUE(Espera([&] { return roteiro.Concluido() && QFile::exists(arquivo); }, 20000)) << roteiro.Pendentes().toStdString();
}

// Every page fits the smallest screen; a picture of each for the eye.
TEST_F(ConfigJanelaDb, PaginasCabemNaTela) {
    TfrmConfig* j = Abre();
    ASSERT_NE(j, nullptr);
    EXPECT_LE(j->frameGeometry().width(), 1366);
    EXPECT_LE(j->frameGeometry().height(), 768);
    auto* pgc = Controle<QTabWidget>(j, "pgcConfig");
    auto* fin = Controle<QTabWidget>(j, "pgcFinanceiro");
    int n = 0;
    for (int i = 0; i < pgc->count(); ++i) {
        pgc->setCurrentIndex(i);
        const int sub = pgc->widget(i)->objectName() == QLatin1String("tbsParametros") ? fin->count() : 1;
        for (int k = 0; k < sub; ++k) {
            if (sub > 1) fin->setCurrentIndex(k);
            QCoreApplication::processEvents();
            QWidget* pagina = sub > 1 ? fin->currentWidget() : pgc->currentWidget();
            // Nothing of the page lies outside it.
            for (QWidget* w : pagina->findChildren<QWidget*>()) {
                if (!w->isVisibleTo(pagina) || w->size().isEmpty() || w->parentWidget() != pagina) continue;
                EXPECT_TRUE(pagina->rect().contains(QRect(w->mapTo(pagina, QPoint(0, 0)), w->size())))
                    << pagina->objectName().toStdString() << ": " << w->objectName().toStdString();
            }
            orvteste::SalvaTela(j, QDir::temp().filePath(QStringLiteral("config_%1_%2.png").arg(++n, 2, 10, QLatin1Char('0')).arg(pagina->objectName())));
        }
    }
    EXPECT_EQ(n, 14);
}

// Enter in a code field looks the code up and moves past its name; a name typed in the look-up
// edit finds the code; an account of the other kind is not offered.
TEST_F(ConfigJanelaDb, BuscasPorCodigoEPorNome) {
    // SAO PAULO, 3550308, comes with the new database.
    orv::ExecutaSQL("Insert Into Clientes (CodCli, NomeCli, NomeFantCli) Values (8, 'JOSE DA SILVA', 'OFICINA DO ZE')");
    orv::ExecutaSQL("Insert Into PlanoCtContas (CodConta, DescConta, CodGrupo) Values (5, 'VENDAS BALCAO', -1)");
    orv::ExecutaSQL("Insert Into PlanoCtContas (CodConta, DescConta, CodGrupo) Values (6, 'VENDAS DESPESA', -2)");
    TfrmConfig* j = Abre();
    ASSERT_NE(j, nullptr);

    Preenche(j, "mseCodCidade", QStringLiteral("3550308"));
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(EsperaFoco(QStringLiteral("cbbUF"))) << NomeFoco().toStdString();
    EXPECT_EQ(Texto(j, "dbleCidade"), "SAO PAULO");
    EXPECT_EQ(Controle<QComboBox>(j, "cbbUF")->currentText(), "SP");

    Tecla(Qt::Key_P, Qt::AltModifier);
    Pagina(j, "pgcFinanceiro", "tbsVendas");
    Preenche(j, "edtCliPadrao", QStringLiteral("8"));
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(EsperaFoco(QStringLiteral("cbbObrigaIndicador"))) << NomeFoco().toStdString();
    EXPECT_EQ(Texto(j, "dbleCliPadrao"), "JOSE DA SILVA");

    // By the trade name: the one match is taken at once.
    Preenche(j, "edtCliPadrao", QString());
    Preenche(j, "dbleCliPadrao", QStringLiteral("OFICINA"));
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Espera([&] { return Texto(j, "edtCliPadrao") == "8"; }, 10000)) << Texto(j, "edtCliPadrao").toStdString();

    // A debit account is no sales account.
    Preenche(j, "edtCodContaVendas", QStringLiteral("6"));
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(dialogos.Textos().contains(QStringLiteral("Conta não encontrada!"))) << dialogos.Textos().join('|').toStdString();
    Preenche(j, "dbleContaVendas", QStringLiteral("VENDAS B"));
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Espera([&] { return Texto(j, "edtCodContaVendas") == "5"; }, 10000)) << Texto(j, "edtCodContaVendas").toStdString();

    dialogos.Respostas = {};
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Fechou()) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(orv::ValorSQL("Select CodCidade From Config").toInt(), 3550308);
    EXPECT_EQ(orv::ValorSQL("Select ClientePadrao From Config").toInt(), 8);
    EXPECT_EQ(orv::ValorSQL("Select CodContaVendas From Config").toInt(), 5);
    EXPECT_TRUE(orv::ValorSQL("Select FinalPadrao From Config").isNull());
}

// A registry this database does not have yet: its look-up and the save say so plainly, and the
// save writes nothing.
TEST_F(ConfigJanelaDb, BuscaDeTabelaAusenteAvisa) {
    // The older books' ledger and its balance procedure lean on the table: they go first, as the
    // database administrator (on a server the tests' own user may not drop a procedure).
    {
        orv::TParametrosConexao p = banco->Parametros();
        p.UsuarioBD = QStringLiteral("SYSDBA");
        p.SenhaBD = orv::Instalacao::SenhaAdministrador1();
        QSqlDatabase admin = orv::AbreConexao(p, QStringLiteral("admin"));
        for (const char* sql : {"Drop Procedure RecalculaSaldosLanc", "Alter Table Lancamentos Drop Constraint FK_LANCAMENTOS_PCCONTA",
                                "Drop Table PCConta"})
            orv::ExecutaSQL(QLatin1String(sql), {}, admin);
        orv::FechaConexao(QStringLiteral("admin"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    const QString indisponivel = QString::fromUtf8("Plano de contas a pagar indisponível nesta versão.");
    const QString empresa = orv::ValorSQL("Select Coalesce(Empresa, '') From Config").toString();
    TfrmConfig* j = Abre();
    ASSERT_NE(j, nullptr);
    Digita(QStringLiteral("X"));
    Tecla(Qt::Key_P, Qt::AltModifier);
    Pagina(j, "pgcFinanceiro", "tbsFinanceiro");
    Preenche(j, "edtConta", QStringLiteral("4"));
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(dialogos.Textos().contains(indisponivel)) << dialogos.Textos().join('|').toStdString();
    dialogos.Mensagens.clear();
    Tecla(Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(Espera([&] { return dialogos.Textos().contains(indisponivel); }, 20000)) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(frmConfig, j);
    EXPECT_EQ(orv::ValorSQL("Select Coalesce(Empresa, '') From Config").toString(), empresa);
}

// Stored values outside the window's lists show as the list's fallback and are saved as shown.
TEST_F(ConfigJanelaDb, ValoresForaDasListasGravadosComoMostrados) {
    const struct {
        const char* coluna;
        const char* valor;      // SQL literal stored before the window opens
        const char* campo;
        const char* mostrado;
        const char* gravado;    // as text; "" for NULL or empty
    } casos[] = {
        {"TIPOPV", "'X'", "cbbTipoPV", "Meia folha sem fabricante", "3"},
        {"TIPODESCONTO", "Null", "cbbLimiteDescConsiderado", "Maior - Maior desconto entre Cliente e Produto", "M"},
        {"CODPRODPADRAO", "'OUTRO'", "cbbCodProdPadrao", "", ""},
        {"TIPOPESQPRO", "'Z'", "cbbTipoPesqProdutos", "DIRETA", "D"},
        {"DIASBLOQCRED", "Null", "edtDiasAtraso", "-1", "-1"},
        {"CORIDENTIFICACAO", "Null", "edtCorIdentificacao", "", "-16777201"},
        {"TEMENTRSEP", "'X'", "cbbTemEntrSep", "NENHUM", "N"},
        {"SSL", "'S'", "cbbSSL", "SIM", "S"},
    };
    for (const auto& k : casos) orv::ExecutaSQL(QStringLiteral("Update Config Set %1 = %2").arg(k.coluna, k.valor));
    orv::ExecutaSQL("Update Config Set ValidaNFLetra = Null");
    TfrmConfig* j = Abre();
    ASSERT_NE(j, nullptr);
    for (const auto& k : casos) {
        QString mostrado;
        if (auto* c = j->findChild<QComboBox*>(QLatin1String(k.campo))) mostrado = c->currentText();
        else mostrado = Texto(j, k.campo);
        EXPECT_EQ(mostrado, QString::fromUtf8(k.mostrado)) << k.coluna;
    }
    EXPECT_TRUE(Controle<QCheckBox>(j, "chkValNFLetra")->isChecked());   // NULL: numbers with letters not validated
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Fechou()) << dialogos.Textos().join('|').toStdString();
    for (const auto& k : casos)
        EXPECT_EQ(orv::ValorSQL(QStringLiteral("Select Coalesce(Cast(%1 As VarChar(60)), '') From Config").arg(k.coluna)).toString().trimmed(),
                  QString::fromUtf8(k.gravado))
            << k.coluna;
    EXPECT_EQ(orv::ValorSQL("Select ValidaNFLetra From Config").toString(), "N");
}

// A value the field's rule refuses stops the save at that field: the message, the focus back on
// it, nothing written.
TEST_F(ConfigJanelaDb, ValorRecusadoAoSairImpedeGravar) {
    const QString empresa = orv::ValorSQL("Select Coalesce(Empresa, '') From Config").toString();
    const struct {
        const char* pagina;
        const char* campo;
        const char* texto;
        const char* mensagem;
    } casos[] = {
        {"tbsFinanceiro", "edtDiasAtraso", "-", "Valor inválido!"},
        {"tbsFinanceiro", "edtDescMaxCaixa", "150", "Valor de desconto inválido!"},
        {"tbsVendas", "edtDescGeralMaximo", "100,5", "Valor de desconto inválido!"},
    };
    for (const auto& k : casos) {
        dialogos.Mensagens.clear();
        TfrmConfig* j = Abre();
        ASSERT_NE(j, nullptr);
        Digita(QStringLiteral("Y"));
        Tecla(Qt::Key_P, Qt::AltModifier);
        Pagina(j, "pgcFinanceiro", k.pagina);
        Preenche(j, k.campo, QString::fromUtf8(k.texto));
        Tecla(Qt::Key_C, Qt::AltModifier);
        EXPECT_TRUE(Espera([&] { return dialogos.Textos().contains(QString::fromUtf8(k.mensagem)); }, 20000))
            << k.campo << ": " << dialogos.Textos().join('|').toStdString();
        EXPECT_TRUE(EsperaFoco(QLatin1String(k.campo))) << NomeFoco().toStdString();
        EXPECT_EQ(frmConfig, j);
        EXPECT_EQ(orv::ValorSQL("Select Coalesce(Empresa, '') From Config").toString(), empresa) << k.campo;
        j->close();
        ASSERT_TRUE(Fechou());
    }
}

// A logo chosen in the picture dialog is written at once on the settings row and copied beside
// the program under the firm's CNPJ; a file that is no picture is refused and nothing changes.
TEST_F(ConfigJanelaDb, LogotipoCarregado) {
    orv::ExecutaSQL("Update Config Set CnpjEmp = '11222333000181'");
    QTemporaryDir pasta;
    const QString bmp = pasta.filePath(QStringLiteral("logo.bmp")), falso = pasta.filePath(QStringLiteral("falso.bmp"));
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(bmp, "BMP"));
    QFile f(falso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("nao e imagem");
    f.close();

    TfrmConfig* j = Abre();
    ASSERT_NE(j, nullptr);
    for (const QString& arquivo : {falso, bmp}) {
        roteiro.Quando<QFileDialog>([arquivo](QFileDialog* d) {
            EXPECT_EQ(d->windowTitle(), "Escolha o logotipo");
            EscolheArquivo(d, arquivo);
            static_cast<QDialog*>(d)->accept();
        });
        QTest::mouseClick(Controle<QPushButton>(j, "btnLogotipo"), Qt::LeftButton);
        EXPECT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }, 20000))
            << roteiro.Pendentes().toStdString();
        if (arquivo == falso) {
            EXPECT_TRUE(dialogos.Textos().contains(QString::fromUtf8("O arquivo escolhido não é uma imagem válida!")));
            EXPECT_TRUE(orv::LeLogotipo().isEmpty());
        }
    }
    QFile lido(bmp);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    EXPECT_EQ(orv::LeLogotipo(), lido.readAll());
    EXPECT_TRUE(QFile::exists(QDir(orv::PastaPrograma()).filePath(QStringLiteral("Logotipo11222333000181.bmp"))));
    EXPECT_FALSE(Controle<QLabel>(j, "imgLogotipo")->pixmap().isNull());
}

// Enter walks the fields and never stops on a page's tab; Ctrl+Tab turns the page also from a combo.
TEST_F(ConfigJanelaDb, EnterNaoParaNaAbaECtrlTabSaiDoCombo) {
    TfrmConfig* j = Abre();
    ASSERT_NE(j, nullptr);
    QStringList visitados;
    // From the registrations to the first button (Enter on a button presses it, on an empty
    // look-up it opens its list).
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(j, "edtIE")));
    ASSERT_TRUE(EsperaFoco("edtIE"));
    for (int i = 0; i < 40 && !qobject_cast<QAbstractButton*>(Foco()); ++i) {
        Tecla(Qt::Key_Return);
        ASSERT_FALSE(qobject_cast<QTabBar*>(Foco())) << "Enter parou na aba depois de " << visitados.join(",").toStdString();
        visitados << NomeFoco();
    }
    EXPECT_TRUE(visitados.contains("cbbTipoNF")) << visitados.join(",").toStdString();
    auto* paginas = Controle<QTabWidget>(j, "pgcConfig");
    orvteste::MostraPaginaDe(Controle<QWidget>(j, "cbbTipoEmpresa"));
    ASSERT_EQ(paginas->currentIndex(), 0);
    ASSERT_TRUE(orvteste::TabAte("cbbTipoEmpresa"));
    Tecla(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(paginas->currentIndex(), 1);
    dialogos.Respostas.clear();
    j->close();
}

namespace {
// The control Tab reaches after w in its window.
QWidget* ProximoNaOrdem(QWidget* w) {
    for (QWidget* p = w ? w->nextInFocusChain() : nullptr; p && p != w; p = p->nextInFocusChain())
        if (p->window() == w->window() && p->isEnabled() && p->isVisible() && (p->focusPolicy() & Qt::TabFocus) &&
            !qobject_cast<QTabBar*>(p))
            return p;
    return nullptr;
}
}  // namespace

// A combo box keeps its own arrows: Down and Up change the choice, Alt+Down opens the list; Enter
// moves on. A city chosen from the list of names leaves the focus on the field after the city.
TEST_F(ConfigJanelaDb, CombosGuardamAsSetasECidadeEscolhidaSegueEmFrente) {
    TfrmConfig* j = Abre();
    ASSERT_NE(j, nullptr);
    orvteste::MostraPaginaDe(Controle<QWidget>(j, "cbbUF"));
    ASSERT_TRUE(orvteste::TabAte("cbbUF"));
    auto* uf = Controle<QComboBox>(j, "cbbUF");
    const int antes = uf->currentIndex();
    Tecla(Qt::Key_Down);
    EXPECT_EQ(NomeFoco(), "cbbUF");
    EXPECT_EQ(uf->currentIndex(), antes + 1);
    Tecla(Qt::Key_Up);
    EXPECT_EQ(uf->currentIndex(), antes);
    Tecla(Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(Espera([&] { return uf->view()->isVisible(); }, 10000));
    Tecla(Qt::Key_Down);
    Tecla(Qt::Key_Return);   // the highlighted state taken, the list closed
    EXPECT_TRUE(Espera([&] { return !uf->view()->isVisible(); }, 10000));
    EXPECT_EQ(uf->currentIndex(), antes + 1);
    EXPECT_EQ(NomeFoco(), "cbbUF");
    Tecla(Qt::Key_Return);
    EXPECT_NE(NomeFoco(), "cbbUF");

    // Part of a city's name, Enter, the row chosen in the list by keys.
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(j, "dbleCidade")));
    Tecla(Qt::Key_A, Qt::ControlModifier);
    Digita(QStringLiteral("SAO PAULO"));
    QString proximo;
    {
        QWidget* depois = ProximoNaOrdem(Controle<QWidget>(j, "dbleCidade"));
        ASSERT_NE(depois, nullptr);
        proximo = depois->objectName();
    }
    roteiro.Quando<TfrmDbzLookupEditForm>([&](TfrmDbzLookupEditForm* l) {
        ASSERT_GT(l->dbgrList()->model()->rowCount(), 1);
        Tecla(Qt::Key_Down);
        Tecla(Qt::Key_Return);
    }, "lista de cidades");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Espera([&] { return roteiro.Concluido(); }, 20000)) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(Espera([&] { return Texto(j, "mseCodCidade") == "3550308"; }, 10000)) << Texto(j, "mseCodCidade").toStdString();
    EXPECT_TRUE(EsperaFoco(proximo)) << proximo.toStdString() << " / " << NomeFoco().toStdString();
    dialogos.Respostas.clear();
    j->close();
}

// The distributor network's key typed on "Integrações" is stored encrypted with the shop's key and
// never shown again; left blank, the stored one stays.
TEST_F(ConfigJanelaDb, ChaveDaRedeGravadaCifrada) {
    TfrmConfig* j = Abre();
    ASSERT_NE(j, nullptr);
    Pagina(j, "pgcConfig", "tbsIntegracoes");
    Preenche(j, "edtChaveCDC", QStringLiteral("CDC-7788-9900"));
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Fechou()) << dialogos.Textos().join('|').toStdString();
    const QString gravada = orv::ValorSQL("Select ChaveCDC From Config").toString();
    EXPECT_FALSE(gravada.contains("7788"));
    EXPECT_EQ(orv::DecodificaLoja(gravada), "CDC-7788-9900");
    j = Abre();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(Texto(j, "edtChaveCDC"), "");
    EXPECT_FALSE(Controle<QLineEdit>(j, "edtChaveCDC")->placeholderText().isEmpty());
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Fechou()) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(orv::ValorSQL("Select ChaveCDC From Config").toString(), gravada);
}
