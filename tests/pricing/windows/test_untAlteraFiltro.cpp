/*
 * Drives the bulk price and product change windows the way a user does, through menu, keys and
 * scripted dialog answers, then reads the database to see which products changed. A shared fixture
 * loads three products of two makers, so a filter has rows to hit and rows to leave alone. The
 * usual path is to open a window, wait for focus on mseCodFabr, fill in filter and new value,
 * queue the answers, press btnExecutar and compare messages, fields and columns. Answers and
 * scripted reactions must be in place before the button is pressed, because the questions come up
 * while it is being handled.
 */
#include "pricing/windows/untAlteraFiscais.h"
#include "pricing/windows/untAlteraPrecos.h"
#include "pricing/windows/untAlteraProdutos.h"
#include "pricing/windows/untAndamento.h"
#include "foundation/Instalacao.h"
#include "support/AcionaBotao.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace orv;
using namespace orvteste;

namespace {

// Holds the seed data and the helpers that type, press, tick and read back. The helpers that use
// ASSERT_ return void, as googletest requires, and a failure there ends the helper but not the
// calling test.
class AlteraFiltroJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so it is checked again
        // here; otherwise the inserts would still run for a skipped test.
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (2, 'NGK')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA', 1, 1, 0)");
        ExecutaSQL("Insert into ClassFiscal (CodClass, ClassFiscal, DescClass) values (1, '87089990', 'OUTRAS')");
        // Makers and costs are chosen so that both filters can be told apart: 10 and 11 share
        // maker 1 but sit on either side of a cost of 1000, while 12 is dear enough but belongs to
        // maker 2.
        const struct {
            int cod, fabr;
            double custo;
        } produtos[] = {{10, 1, 1500}, {11, 1, 800}, {12, 2, 2000}};
        // Sale prices agree with the margin of 10: cost 1500 gives 1650, 800 gives 880 and 2000
        // gives 2200. Fiscal, surcharge and lock columns are not filled, which lets later tests
        // use NULL as the sign of an untouched product.
        for (const auto& p : produtos)
            ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, ReferenciaInterna, CodFabr, CodDescPro, Inativo, Estoque, "
                       "PreCus, MargLuc, PreVenda) values (?, ?, ?, ?, 1, 'N', 0, ?, 10, ?)",
                       {p.cod, QStringLiteral("R%1").arg(p.cod), QStringLiteral("R%1").arg(p.cod), p.fabr, p.custo, p.custo * 1.1});
    }
    // The column name is put into the text because a placeholder can stand for a value but not for
    // an identifier; the product code is bound. The QVariant is returned as it is, so callers can
    // tell NULL from 0.
    static QVariant Coluna(int cod, const char* coluna) {
        return ValorSQL(QStringLiteral("Select %1 From Produtos Where CodPro = ?").arg(coluna), {cod});
    }
    // Replaces the text of a field as a person does: focus, select all, type, leave with Tab.
    static void Preenche(QWidget* j, const char* campo, const QString& texto) {
        auto* e = Controle<QLineEdit>(j, campo);
        ASSERT_TRUE(orvteste::DigitaNoCampo(e, texto));
    }
    static void Aperta(QWidget* j, const char* botao) { ASSERT_TRUE(orvteste::AcionaPorTecla(Controle<QPushButton>(j, botao))); }
    static void Marca(QWidget* j, const char* caixa) {
        auto* c = Controle<QCheckBox>(j, caixa);
        // The state is read before the key press and the wait is for a change, not for a ticked
        // box. The helper therefore toggles: called on a box already ticked, it would clear it.
        const bool antes = c->isChecked();
        ASSERT_TRUE(orvteste::AcionaPorTecla(c));
        ASSERT_TRUE(orvteste::Espera([&] { return c->isChecked() != antes; })) << caixa;
    }
    // Counting by module keeps audit rows of other modules out of the result, so a test can expect
    // exactly 0 or 1.
    static int Auditorias() { return ValorSQL("Select Count(*) From Auditoria Where Modulo = 'ANALISE DE PRECO'").toInt(); }
    // Every row of the table, every column, as text: what "nothing written" compares.
    static QStringList Tabela(const char* tabela, const char* ordem) {
        QStringList l;
        // The caller must name an ordering column, since SQL promises no row order without one and
        // two snapshots of equal data could then differ.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select * From %1 Order by %2").arg(tabela, ordem));
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i) c << q.value(i).toString();
            l << c.join('|');
        }
        return l;
    }
};

}  // namespace

// Runs one window through four outcomes in a row: no filter, refused question, successful change
// and a filter without matches. Each stage relies on the fields the previous one left, so the
// stages can't be reordered freely.
TEST_F(AlteraFiltroJanelaDb, AlteracaoPorGrupoComFabricanteEPerguntas) {
    AbreMenu("mamAlteraMargemPorGrupo");
    auto* j = EsperaJanela<TfrmAlteraMargem>();
    ASSERT_NE(j, nullptr);
    ASSERT_TRUE(EsperaFoco("mseCodFabr"));
    EXPECT_EQ(j->windowTitle(), "Alterar margem de lucro");

    // Nothing typed: the filter is asked for, nothing runs.
    Aperta(j, "btnExecutar");
    EXPECT_EQ(dialogos.Textos(), QStringList{"Informe um filtro!"});
    EXPECT_EQ(NomeFoco(), "mseCodFabr");

    // Only a cost range: the maker question comes first and "Não" stops.
    dialogos.Mensagens.clear();
    // Numbers are typed in the Brazilian form, with a dot for thousands and a comma for decimals,
    // so this is one thousand. Enter must leave the text as typed.
    Preenche(j, "mseCustoIni", "1.000,00");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "mseCustoIni")->text(), "1.000,00");
    Preenche(j, "mseMargemNova", "25");
    // A single "no" is queued because the run has to stop at the first question; the size check
    // below would catch a second one.
    dialogos.Respostas = {false};
    Aperta(j, "btnExecutar");
    ASSERT_EQ(dialogos.Perguntas.size(), 1);
    EXPECT_TRUE(dialogos.Perguntas[0].startsWith("ATENÇÃO !!!\rVocê não informou um fabricante"));
    EXPECT_EQ(Coluna(10, "MARGLUC").toDouble(), 10);

    // Maker 1 typed and found by Enter, then the final question: products 10 only (cost from 1.000,00).
    dialogos.Perguntas.clear();
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "mseCodFabr"), "1"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDesFabr")->text(), "BOSCH");
    // Enter looks up the maker and fills in its name, and the focus must not come to rest on that
    // name field.
    EXPECT_NE(NomeFoco(), "dbleDesFabr");
    // Another workstation changes the cost meanwhile: the stored cost prices the product.
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    // Makes the two possible results differ: the stored cost gives 1600 x 1.25 = 2000, while the
    // 1500 that was there when the window opened would give 1875.
    ExecutaSQL("Update Produtos Set PreCus = 1600 Where CodPro = 10", {}, outra);
    EXPECT_TRUE(SalvaTela(j, "alterafiltro/margem.png"));
    // One answer is enough now, because with a maker filled in the missing-maker question is not
    // asked and the confirmation is the only one left.
    dialogos.Respostas = {true};
    Aperta(j, "btnExecutar");
    EXPECT_EQ(dialogos.Perguntas, QStringList{"Confirma alteração segundo o filtro informado?"});
    EXPECT_EQ(dialogos.Textos(), QStringList{"Margem atualizada com sucesso!"});
    EXPECT_EQ(Coluna(10, "MARGLUC").toDouble(), 25);
    EXPECT_NEAR(Coluna(10, "PREVENDA").toDouble(), 2000, 1e-9);
    EXPECT_EQ(Coluna(11, "MARGLUC").toDouble(), 10);   // cost below the range
    EXPECT_EQ(Coluna(12, "MARGLUC").toDouble(), 10);   // other maker
    EXPECT_EQ(Auditorias(), 1);
    // Every field emptied for the next run.
    EXPECT_EQ(Controle<QLineEdit>(j, "mseCodFabr")->text(), "");
    EXPECT_EQ(Controle<QLineEdit>(j, "mseMargemNova")->text(), "");

    // A filter that matches nothing: said, nothing written, no audit.
    dialogos.Mensagens.clear();
    // No product costs 9000, the dearest being 2000. The maker field was emptied by the previous
    // run, so the missing-maker question returns and two answers are queued.
    Preenche(j, "mseCustoIni", "9.000,00");
    Preenche(j, "mseMargemNova", "30");
    dialogos.Respostas = {true, true};
    Aperta(j, "btnExecutar");
    EXPECT_EQ(dialogos.Textos(), QStringList{kMsgNenhumProduto});
    // Still the one audit row of the successful run, so an empty run adds none.
    EXPECT_EQ(Auditorias(), 1);

    // Esc closes the window.
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(j, "mseCodFabr")));
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(Espera([] {
        // Looks through the top-level windows instead of using j, which may point to a destroyed
        // window once Esc is handled. A hidden window and a deleted one both count as closed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmAlteraMargem*>(w) && w->isVisible()) return false;
        return true;
    }));
}

// Checks that ticked fields alone are written and that an unregistered fiscal code blocks the
// whole change. The failed attempt and the good one share the same window, so the maker, the ticks
// and the 18 typed for ICMS must survive the refusal.
TEST_F(AlteraFiltroJanelaDb, CamposFiscaisComDoisCamposMarcados) {
    AbreMenu("mamAlteraICMSeTributacao");
    auto* j = EsperaJanela<TfrmAlteraICMSeTributacao>();
    ASSERT_NE(j, nullptr);
    ASSERT_TRUE(EsperaFoco("mseCodFabr"));
    Digita("2");
    Tecla(Qt::Key_Return);
    Marca(j, "chbICMS");
    EXPECT_EQ(NomeFoco(), "mseICMS");   // ticking goes to the value
    Digita("18");
    Marca(j, "chbCodFiscal");
    EXPECT_EQ(NomeFoco(), "edtCodFiscal");
    // Differs in the last digit from the code 87089990 loaded by the fixture. The message quotes
    // it as 87089991, so the dots are dropped before the lookup.
    Digita("8708.99.91");

    // An NCM that is not registered is refused before anything is asked.
    Aperta(j, "btnExecutar");
    // The size is asserted rather than expected because the next line indexes the first entry,
    // which must exist.
    ASSERT_EQ(dialogos.Textos().size(), 1);
    EXPECT_TRUE(dialogos.Textos()[0].startsWith("Classificação fiscal 87089991 não cadastrada!"));
    EXPECT_TRUE(dialogos.Perguntas.isEmpty());
    EXPECT_EQ(NomeFoco(), "edtCodFiscal");

    dialogos.Mensagens.clear();
    Preenche(j, "edtCodFiscal", "8708.99.90");
    EXPECT_TRUE(SalvaTela(j, "alterafiltro/fiscais.png"));
    dialogos.Respostas = {true};
    Aperta(j, "btnExecutar");
    EXPECT_EQ(dialogos.Perguntas, QStringList{"Deseja realizar alteração?"});
    EXPECT_EQ(dialogos.Textos(), QStringList{"Atualização completa!"});
    EXPECT_EQ(Coluna(12, "ICMS").toDouble(), 18);
    // Typed with dots and stored without them, in the same form as the ClassFiscal row it has to
    // match.
    EXPECT_EQ(Coluna(12, "CODFISCAL").toString(), "87089990");
    // Product 10 belongs to maker 1, so its ICMS stays NULL as the fixture left it.
    EXPECT_TRUE(Coluna(10, "ICMS").isNull());
    EXPECT_TRUE(Coluna(12, "IPI").isNull());   // not ticked
    EXPECT_FALSE(Controle<QCheckBox>(j, "chbICMS")->isChecked());
    EXPECT_EQ(Controle<QLineEdit>(j, "mseCodFabr")->text(), "");
}

TEST_F(AlteraFiltroJanelaDb, CadaEntradaAbreSuaJanela) {
    // Pairs a menu entry with the title its window must show. The titles hold accented letters,
    // which is why they are converted with fromUtf8 before the comparison.
    const struct {
        const char* menu;
        const char* titulo;
    } entradas[] = {
        {"mamAltMargLucPercentual", "Altera margem de lucro percentual"},
        {"menAltPreVendaPercentual", "Alterar preço de venda percentual"},
        {"menAltPreCustoPercentual", "Alterar preço de custo"},
        {"menAltPrecoTabela", "Alterar preço de tabela"},
        {"menAlteraDesconto", "Altera desconto"},
        {"menAlteraAcrescimos", "Altera Impostos e Acrescimos"},
        {"menAltPreCustoPelaTabela", "Alterar custo pela tabela"},
        {"mamAlteraPiseCodFiscal", "Alterar Código Fiscal e Situação do PIS"},
        {"mamAltSitTribut", "Alterar Situação Tributária"},
        {"mamModComissao", "Altera comissão de produtos"},
        {"mamAlterarTravas", "Alterar informações de produtos"},
        {"mamAltLimEst", "Altera limites de estoque"},
        {"mamAlteraDescontoMaximo", "Altera desconto máximo"},
    };
    for (const auto& e : entradas) {
        SCOPED_TRACE(e.menu);
        AbreMenu(e.menu);
        // Waits for the common base type, so one loop serves all the windows. It also means a
        // window left over from the previous entry could be taken for the new one, hence the wait
        // for its destruction further down.
        auto* j = EsperaJanela<TfrmAlteraFiltro>();
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(j->windowTitle(), QString::fromUtf8(e.titulo));
        EXPECT_TRUE(SalvaTela(j, QStringLiteral("alterafiltro/%1.png").arg(e.menu)));
        EXPECT_LE(j->height(), 740);
        // Esc closes it; the user is back on the main window for the next entry.
        QPointer<TfrmAlteraFiltro> aberta(j);
        ASSERT_TRUE(EsperaFoco("mseCodFabr"));
        Tecla(Qt::Key_Escape);
        ASSERT_TRUE(Espera([&] { return aberta.isNull(); }));
        // The main window must be active again before the next turn, since the menu is used from
        // there.
        menu->activateWindow();
        ASSERT_TRUE(Espera([&] { return menu->isActiveWindow(); }));
    }
}

// Checks that a percentage on the cost also moves the sale price and keeps the old cost. The first
// attempt uses the lower limit itself: -100 gives a factor of 1 - 1 = 0.
TEST_F(AlteraFiltroJanelaDb, PrecoDeCustoPercentualPorTeclas) {
    AbreMenu("menAltPreCustoPercentual");
    auto* j = EsperaJanela<TfrmAltPreCusto>();
    ASSERT_NE(j, nullptr);
    ASSERT_TRUE(EsperaFoco("mseCodFabr"));
    Digita("1");
    Tecla(Qt::Key_Return);
    // -100 would zero every cost: refused.
    Preenche(j, "mseCoeficientePreCus", "-100");
    Aperta(j, "btnExecutar");
    ASSERT_EQ(dialogos.Textos().size(), 1);
    EXPECT_TRUE(dialogos.Textos()[0].startsWith("O percentual deve ser maior que -100%"));
    EXPECT_TRUE(dialogos.Perguntas.isEmpty());
    dialogos.Mensagens.clear();
    Preenche(j, "mseCoeficientePreCus", "10");
    // The date is typed as bare digits, day first, with no separators. Tomorrow is taken from the
    // clock so the test doesn't depend on the day it runs.
    Preenche(j, "mseDataAltPreVenda", QDate::currentDate().addDays(1).toString("ddMMyyyy"));
    dialogos.Respostas = {true};
    Aperta(j, "btnExecutar");
    EXPECT_EQ(dialogos.Textos(), QStringList{"Preço de custo atualizado com sucesso!"});
    // Cost 1500 x 1.10 = 1650, with the former 1500 kept in PRECUSANT. For product 11 the cost
    // becomes 880 and the margin of 10 makes the price 968. The tolerance absorbs floating-point
    // rounding.
    EXPECT_NEAR(Coluna(10, "PRECUS").toDouble(), 1650, 1e-9);
    EXPECT_NEAR(Coluna(10, "PRECUSANT").toDouble(), 1500, 1e-9);
    EXPECT_NEAR(Coluna(11, "PREVENDA").toDouble(), 968, 1e-9);
    EXPECT_NEAR(Coluna(12, "PRECUS").toDouble(), 2000, 1e-9);
}

TEST_F(AlteraFiltroJanelaDb, AcrescimosGuardamOQueFoiDigitado) {
    AbreMenu("menAlteraAcrescimos");
    auto* j = EsperaJanela<TfrmAlteraAcrescimos>();
    ASSERT_NE(j, nullptr);
    ASSERT_TRUE(EsperaFoco("mseCodFabr"));
    Digita("2");
    Tecla(Qt::Key_Return);
    Preenche(j, "msePerICMS", "12");
    // The dot is a thousands mark here, so the stored value must be 1500 and not 1.5.
    Preenche(j, "msePerOutDesp", "1.500");
    dialogos.Respostas = {true};
    Aperta(j, "btnExecutar");
    EXPECT_EQ(dialogos.Perguntas, QStringList{"Confirma alteração segundo o filtro informado?"});
    EXPECT_EQ(dialogos.Textos(), QStringList{"Impostos e acréscimos atualizados com sucesso!"});
    EXPECT_EQ(Coluna(12, "PERICMS").toDouble(), 12);
    EXPECT_EQ(Coluna(12, "PEROUTDESP").toDouble(), 1500);
    EXPECT_FALSE(Coluna(12, "PERIPI").isNull());   // untouched fields write 0, never NULL
    EXPECT_TRUE(Coluna(10, "PERICMS").isNull());
    // The filter is emptied; the surcharges keep what the window shows for the next run.
    EXPECT_EQ(Controle<QLineEdit>(j, "mseCodFabr")->text(), "");
    // Typed as 12 and shown with two decimals, so the field was reformatted but not emptied.
    EXPECT_EQ(Controle<QLineEdit>(j, "msePerICMS")->text(), "12,00");
    EXPECT_EQ(Controle<QLineEdit>(j, "msePerOutDesp")->text(), "1.500,00");
}

// Checks that a value is written when its box is ticked and ignored when it isn't. Both products
// of maker 1 must take the lock, while product 12 keeps its NULL.
TEST_F(AlteraFiltroJanelaDb, TravasSoComACaixaMarcada) {
    AbreMenu("mamAlterarTravas");
    auto* j = EsperaJanela<TfrmAlteraTravasProduto>();
    ASSERT_NE(j, nullptr);
    ASSERT_TRUE(EsperaFoco("mseCodFabr"));
    Digita("1");
    Tecla(Qt::Key_Return);
    Marca(j, "chbTravaPreco");
    ASSERT_TRUE(TabAte("cbbTravaPreco"));
    Digita("S");   // the arrows move between fields: the first letter picks "SIM"
    EXPECT_EQ(Controle<QComboBox>(j, "cbbTravaPreco")->currentText(), "SIM");
    // A sale multiple typed but its box left unticked: not written.
    Preenche(j, "mseQtdMult", "6");
    dialogos.Respostas = {true};
    Aperta(j, "btnExecutar");
    EXPECT_EQ(dialogos.Perguntas, QStringList{"Deseja efetuar as atualizações?"});
    EXPECT_EQ(dialogos.Textos(), QStringList{"Travas de produtos atualizadas com sucesso!"});
    EXPECT_EQ(Coluna(10, "TRAVAPRECO").toString(), "S");
    EXPECT_EQ(Coluna(11, "TRAVAPRECO").toString(), "S");
    EXPECT_TRUE(Coluna(10, "QTDMULT").isNull());
    EXPECT_TRUE(Coluna(12, "TRAVAPRECO").isNull());
    // Cleared, the choices back where the window starts.
    EXPECT_FALSE(Controle<QCheckBox>(j, "chbTravaPreco")->isChecked());
    EXPECT_EQ(Controle<QComboBox>(j, "cbbTravaPreco")->currentText(), "NÃO");
    EXPECT_EQ(Controle<QComboBox>(j, "cbbGrupoSim")->currentText(), "A");
}

// Covers two ways a product can be held elsewhere: a database row lock, which makes the run wait,
// and the TravaProd mark, which makes it skip the product and name it.
TEST_F(AlteraFiltroJanelaDb, OutroComputadorSegurandoOProdutoEsperaECancelaSemGravar) {
    Instalacao::DefineValor("Banco/EsperaBloqueio", "1");
    // Taken before the other workstation touches anything, so they can be compared once its change
    // is rolled back and the run is cancelled.
    const QStringList produtos = Tabela("Produtos", "CodPro"), movimentos = Tabela("ProdutosMov", "CodMov");
    // A sale at another workstation holds product 11 in its open transaction.
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    // The transaction stays open on purpose: the row lock on product 11 lasts until the rollback
    // further down.
    ASSERT_TRUE(outra.transaction());
    ExecutaSQL("Update Produtos Set Estoque = Estoque - 1 Where CodPro = 11", {}, outra);

    AbreMenu("mamAlteraMargemPorGrupo");
    auto* j = EsperaJanela<TfrmAlteraMargem>();
    ASSERT_NE(j, nullptr);
    ASSERT_TRUE(EsperaFoco("mseCodFabr"));
    Digita("1");
    Tecla(Qt::Key_Return);
    Preenche(j, "mseMargemNova", "25");
    dialogos.Respostas = {true};
    // The window says which product it waits for and how far it got, and answers keys meanwhile;
    // "Cancelar" by its key ends the wait.
    QString texto;
    // Registered before btnExecutar is pressed, because the wait happens inside that call. The
    // first function says when the progress window has reached product 11, and its null test
    // covers the moments when no such window is up.
    roteiro.Quando(
        [] {
            auto* d = TRoteiro::Modal<TfrmAndamento>();
            return d && d->findChild<QLabel*>("lblAndamento")->text().contains("Aguardando outro computador liberar o produto 11");
        },
        [&] {
            auto* d = TRoteiro::Modal<TfrmAndamento>();
            // The label text is copied out because the progress window is gone by the time it is
            // checked.
            texto = d->findChild<QLabel*>("lblAndamento")->text();
            EXPECT_TRUE(SalvaTela(d, "alterafiltro/aguardando.png"));
            auto* cancelar = d->findChild<QPushButton*>("btnCancelar");
            Tecla(Qt::Key_Tab);   // keys reach the window while the work waits
            EXPECT_TRUE(Foco() == cancelar) << NomeFoco().toStdString();
            EXPECT_TRUE(orvteste::TeclaDoBotao(cancelar, Qt::Key_C));
        },
        "espera pelo produto 11");
    Aperta(j, "btnExecutar");
    // Shows that the reaction really ran; without it texto would be empty and the cancel key never
    // sent.
    EXPECT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(texto.contains("1 de 2 produtos feitos")) << texto.toStdString();   // 10 went through before 11
    EXPECT_EQ(dialogos.Textos(), QStringList{"Operação cancelada! Nada foi gravado."});
    // Ends the hold on product 11 and undoes its stock change, so the snapshot comparison sees
    // what the cancelled run left behind. Product 10 had already been processed, so equal tables
    // mean that its change was undone too.
    outra.rollback();
    EXPECT_EQ(Tabela("Produtos", "CodPro"), produtos);
    EXPECT_EQ(Tabela("ProdutosMov", "CodMov"), movimentos);
    EXPECT_EQ(Auditorias(), 0);

    // Product 10 open in a product window at another workstation: left alone and named; 11 changed.
    ExecutaSQL("Update Produtos Set TravaProd = 'S', UsuarioAtivo = 'CARLA' Where CodPro = 10", {}, outra);
    dialogos.Mensagens.clear();
    // No field is typed again, so the second run depends on maker 1 and margin 25 still being in
    // the window after the cancel.
    dialogos.Respostas = {true};
    Aperta(j, "btnExecutar");
    ASSERT_EQ(dialogos.Textos().size(), 1);
    EXPECT_TRUE(dialogos.Textos()[0].startsWith("Margem atualizada com sucesso!")) << dialogos.Textos()[0].toStdString();
    EXPECT_TRUE(dialogos.Textos()[0].contains("1 produto(s) em alteração em outra janela não foram alterados: 10 (CARLA)."))
        << dialogos.Textos()[0].toStdString();
    EXPECT_EQ(Coluna(10, "MARGLUC").toDouble(), 10);
    EXPECT_EQ(Coluna(11, "MARGLUC").toDouble(), 25);
    // Sets the wait setting to 5, as it was lowered to 1 for this test and is kept outside the
    // fixture.
    Instalacao::DefineValor("Banco/EsperaBloqueio", "5");
}
