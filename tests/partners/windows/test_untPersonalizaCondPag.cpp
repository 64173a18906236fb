#include "ApoioParceiros.h"
#include "partners/windows/untPersonalizaCondPag.h"
#include "support/Tela.h"

#include <QDir>
#include <QTableWidget>

using namespace orv;
using namespace orvteste;

// Enter in a cell's editor: the grid takes the text once the editor has closed (a queued commit).
void ConfirmaEdicao(QTableWidget* g) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(Espera([g] { return QApplication::focusWidget() == g; })) << "o editor da célula não fechou";
}

// A cell typed as the clerk does: a click on it, the digits (the first opens its editor) and Enter.
void DigitaNaCelula(QTableWidget* g, int linha, int coluna, const QString& texto) {
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(linha, coluna)).center());
    for (const QChar c : texto) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    ConfirmaEdicao(g);
}

// The step's checks, then the window closed when one of them stopped the step, so that a failing
// test ends instead of waiting on the dialog.
template <class F>
void PassoNaJanela(QDialog* d, F passo) {
    passo();
    if (::testing::Test::HasFatalFailure() && d->isVisible()) d->done(QDialog::Rejected);
}

class PersonalizaCondPagJanela : public ::testing::Test {
protected:
    void SetUp() override {
        DefineDialogos(&dialogos);
    }
    void TearDown() override { DefineDialogos(nullptr); }
    TDialogosRoteiro dialogos;
};

TEST_F(PersonalizaCondPagJanela, DuasParcelasPeloTecladoECancelarDevolveNada) {
    QList<TParcelaPersonalizada> parcelas;
    TfrmPersonalizaCondPag d;
    TRoteiro roteiro;
    roteiro.Quando<TfrmPersonalizaCondPag>([&](TfrmPersonalizaCondPag* j) { PassoNaJanela(j, [&] {
        ASSERT_EQ(j, &d);
        auto* g = Controle<QTableWidget>(&d, "stgParcelas");
        EXPECT_EQ(g->rowCount(), 1);
        EXPECT_EQ(g->item(0, 3)->text(), "100,00");
        EXPECT_EQ(Controle<QLabel>(&d, "lblValorDiferenca")->text(), "0,00");
        DigitaNaCelula(g, 0, 2, "30");  // days typed: the due date follows
        EXPECT_EQ(g->item(0, 1)->text(), "09/02/2026");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        ASSERT_EQ(g->rowCount(), 2);
        EXPECT_EQ(g->item(1, 0)->text(), "2");
        EXPECT_EQ(g->item(0, 3)->text(), "50,00");
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(1, 1)).center());
        QTest::keyClick(g, Qt::Key_F2);  // F2 edits the date
        for (const char c : QByteArray("25022026")) QTest::keyClick(QApplication::focusWidget(), c);
        ConfirmaEdicao(g);
        EXPECT_EQ(g->item(1, 1)->text(), "25/02/2026");
        EXPECT_EQ(g->item(1, 2)->text(), "46");
        DigitaNaCelula(g, 0, 3, "60");
        EXPECT_EQ(g->item(1, 3)->text(), "40,00");
        orvteste::SalvaTela(&d, QStringLiteral("parceiros/personaliza.png"));
        QTest::mouseClick(Controle<QAbstractButton>(&d, "btnConfirmar"), Qt::LeftButton);
    }); }, QStringLiteral("as duas parcelas"));
    d.Personaliza(parcelas, "10/01/2026", 100);
    EXPECT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    ASSERT_EQ(parcelas.size(), 2);
    EXPECT_EQ(parcelas[0].dtVenc, QDate(2026, 2, 9));
    EXPECT_DOUBLE_EQ(parcelas[0].vlrParcela, 60);
    EXPECT_EQ(parcelas[1].numDias, 46);

    TfrmPersonalizaCondPag e;
    roteiro.Quando<TfrmPersonalizaCondPag>([&](TfrmPersonalizaCondPag* j) { PassoNaJanela(j, [&] {
        ASSERT_EQ(j, &e);
        auto* g = Controle<QTableWidget>(&e, "stgParcelas");
        ASSERT_EQ(g->rowCount(), 2);  // the schedule handed in
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(1, 1)).center());
        QTest::keyClick(g, Qt::Key_F2);
        for (const char c : QByteArray("31022026")) QTest::keyClick(QApplication::focusWidget(), c);
        ConfirmaEdicao(g);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }); }, QStringLiteral("Esc na segunda"));
    e.Personaliza(parcelas, "10/01/2026", 100);
    EXPECT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(parcelas.isEmpty());
}

// The grid's keys: the due date is typed in a date mask and completed; Home, End and F2 do nothing
// in the days and values; Up from a row without a value is refused where it stands.
TEST_F(PersonalizaCondPagJanela, MascaraDeDataTeclasESetaParaCima) {
    QList<TParcelaPersonalizada> parcelas;
    TfrmPersonalizaCondPag d;
    TRoteiro roteiro;
    roteiro.Quando<TfrmPersonalizaCondPag>([&](TfrmPersonalizaCondPag* j) { PassoNaJanela(j, [&] {
        auto* g = Controle<QTableWidget>(&d, "stgParcelas");
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(0, 1)).center());
        ASSERT_EQ(g->currentColumn(), 1);
        QTest::keyClick(g, Qt::Key_F2);  // F2 edits the date
        auto* data = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->inputMask(), "99/99/9999;_");
        for (const char* c : {"2", "0", "0", "2", "2", "0", "2", "6"}) QTest::keyClick(QApplication::focusWidget(), c[0]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return g->item(0, 1)->text() == "20/02/2026"; }, 30000)) << g->item(0, 1)->text().toStdString();
        EXPECT_EQ(g->item(0, 2)->text(), "41");

        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(0, 3)).center());
        ASSERT_EQ(g->currentColumn(), 3);
        QTest::keyClick(g, Qt::Key_F2);
        EXPECT_EQ(QApplication::focusWidget(), g);  // no editor opened
        QTest::keyClick(g, Qt::Key_End);
        EXPECT_EQ(g->currentColumn(), 3);

        QTest::keyClick(g, Qt::Key_Down);  // a second row
        ASSERT_EQ(g->rowCount(), 2);
        // The new row's value typed away (a key opens its editor, Backspace empties it): shown as 0,00.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(1, 3)).center());
        QTest::keyClick(g, Qt::Key_1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        ConfirmaEdicao(g);
        ASSERT_EQ(g->item(1, 3)->text(), "0,00");
        ASSERT_EQ(g->currentColumn(), 3);
        dialogos.Mensagens.clear();
        QTest::keyClick(g, Qt::Key_Up);
        EXPECT_EQ(g->currentRow(), 1);
        ASSERT_FALSE(dialogos.Mensagens.empty());
        EXPECT_EQ(dialogos.Mensagens.back().Texto, "Informe o valor da parcela!");
        QTest::keyClick(g, Qt::Key_Escape);
    }); }, QStringLiteral("teclas da grade"));
    d.Personaliza(parcelas, "10/01/2026", 1500);
    EXPECT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(parcelas.isEmpty());
}
