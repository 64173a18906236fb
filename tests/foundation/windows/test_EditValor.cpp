// The program's money edit as a person types into it, and the keys that act committing the field
// being edited first.
#include "foundation/Dialogos.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/EditValor.h"
#include "support/BancoTeste.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

using namespace orv;

namespace {

// A window with a money edit, a plain edit after it, an F8 action and an Alt+G button that record
// what the money edit held when they acted.
struct TJanelaValor {
    std::unique_ptr<QWidget> janela = std::make_unique<QWidget>();
    QLineEdit* edtValor = new QLineEdit(janela.get());
    QLineEdit* edtObs = new QLineEdit(janela.get());
    QPushButton* btnGravar = new QPushButton(QStringLiteral("&Gravar"), janela.get());
    int saidas = 0;              // editingFinished of the money edit
    QStringList vistos;          // what F8 / Alt+G saw, in order
    orvteste::TDialogosRoteiro dialogos;

    explicit TJanelaValor(TOpcoesValor opcoes = {}) {
        janela->setObjectName(QStringLiteral("frmValor"));
        auto* l = new QVBoxLayout(janela.get());
        edtValor->setObjectName(QStringLiteral("edtValor"));
        edtObs->setObjectName(QStringLiteral("edtObs"));
        for (QWidget* w : {static_cast<QWidget*>(edtValor), static_cast<QWidget*>(edtObs), static_cast<QWidget*>(btnGravar)})
            l->addWidget(w);
        ConfiguraEditValor(edtValor, opcoes);
        QObject::connect(edtValor, &QLineEdit::editingFinished, janela.get(), [this] { ++saidas; });
        auto* f8 = new QAction(janela.get());
        f8->setShortcut(Qt::Key_F8);
        f8->setShortcutContext(Qt::WindowShortcut);
        janela->addAction(f8);
        QObject::connect(f8, &QAction::triggered, janela.get(), [this] { vistos << QStringLiteral("F8:") + edtValor->text(); });
        QObject::connect(btnGravar, &QPushButton::clicked, janela.get(),
                         [this] { vistos << QStringLiteral("G:") + edtValor->text(); });
        DefineDialogos(&dialogos);
        janela->show();
        janela->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        // The window opens on its first field.
        EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == edtValor; }, 10000));
    }
    ~TJanelaValor() { DefineDialogos(nullptr); }

    // A click in the money edit, and what it holds selected with End and Shift+Home.
    void Seleciona() {
        QTest::mouseClick(edtValor, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), edtValor);
        QTest::keyClick(edtValor, Qt::Key_End);
        QTest::keyClick(edtValor, Qt::Key_Home, Qt::ShiftModifier);
    }
    void Substitui(const QString& texto) {
        Seleciona();
        if (texto.isEmpty()) QTest::keyClick(edtValor, Qt::Key_Backspace);
        else QTest::keyClicks(edtValor, texto);
    }
    // A paste: the whole text at once over the selection, through the edit's validation.
    void Cola(const QString& texto) {
        Seleciona();
        edtValor->insert(texto);
    }
};

}  // namespace

// Amounts typed as people type them, or pasted, and left with Tab: shown as "1.234,56", read back
// as the amount.
TEST(EditValor, TextosDigitadosEColadosViramOValor) {
    const struct {
        const char* texto;
        bool cola;
        const char* mostrado;
        double valor;
    } casos[] = {
        {"0,01", false, "0,01", 0.01},
        {"999,99", false, "999,99", 999.99},
        {"1.000,00", false, "1.000,00", 1000},
        {"1000", false, "1.000,00", 1000},
        {"1000,5", false, "1.000,50", 1000.5},
        {"1.234,56", false, "1.234,56", 1234.56},
        {"1234,56", false, "1.234,56", 1234.56},
        {"12.345.678,90", false, "12.345.678,90", 12345678.90},
        {"12345678,9", false, "12.345.678,90", 12345678.90},
        {"1.500", false, "1.500,00", 1500},      // a dot before three digits groups thousands
        {"12.5", false, "12,50", 12.5},          // a lone dot from the keypad is the decimal comma
        {"7,999", false, "7,99", 7.99},          // a third decimal is not taken
        {"a1b5", false, "15,00", 15},            // letters typed are not taken
        {"", false, "", 0},
        {"1.234,56", true, "1.234,56", 1234.56},
        {"R$ 1.234,56", true, "1.234,56", 1234.56},
        {" 12345678,90 ", true, "12.345.678,90", 12345678.90},
        {"1234.56", true, "1.234,56", 1234.56},
    };
    TJanelaValor j;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.texto) + (c.cola ? " (colado)" : ""));
        c.cola ? j.Cola(QString::fromUtf8(c.texto)) : j.Substitui(QString::fromUtf8(c.texto));
        QTest::keyClick(j.edtValor, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), j.edtObs);
        EXPECT_EQ(j.edtValor->text(), QString::fromUtf8(c.mostrado));
        EXPECT_DOUBLE_EQ(ValorEdit(j.edtValor), c.valor);
        // Shown again as it was written, it reads the same.
        DefineValorEdit(j.edtValor, ValorEdit(j.edtValor));
        EXPECT_DOUBLE_EQ(ValorEdit(j.edtValor), c.valor);
    }
    EXPECT_TRUE(j.dialogos.Mensagens.empty()) << j.dialogos.Textos().join('|').toStdString();
}

// What is not an amount: the field's message, the focus back on the field, and the window's
// handlers of leaving it never run.
TEST(EditValor, TextoQueNaoEValorFicaNoCampo) {
    const struct {
        const char* texto;
        bool cola;
    } casos[] = {{"1,2,3", false}, {"-5", false}, {"1.23,45", false}, {"1,2,3", true}, {"1..2", false}, {"-1.000,00", true}};
    TJanelaValor j;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        j.dialogos.Mensagens.clear();
        c.cola ? j.Cola(QString::fromUtf8(c.texto)) : j.Substitui(QString::fromUtf8(c.texto));
        const int saidas = j.saidas;
        QTest::keyClick(j.edtValor, Qt::Key_Tab);
        EXPECT_EQ(j.dialogos.Textos(), QStringList{kMsgValorInvalido});
        EXPECT_EQ(QApplication::focusWidget(), j.edtValor);
        EXPECT_EQ(j.edtValor->text(), QString::fromUtf8(c.texto).trimmed());
        EXPECT_EQ(j.saidas, saidas);
        // Enter refuses it the same way; an acting key neither acts nor asks twice.
        j.dialogos.Mensagens.clear();
        QTest::keyClick(j.edtValor, Qt::Key_Return);
        QTest::keyClick(j.edtValor, Qt::Key_F8);
        EXPECT_EQ(j.dialogos.Textos(), QStringList({kMsgValorInvalido, kMsgValorInvalido}));
        EXPECT_TRUE(j.vistos.isEmpty()) << j.vistos.join('|').toStdString();
        EXPECT_EQ(QApplication::focusWidget(), j.edtValor);
    }
    // Letters pasted are not taken either: nothing is written over what the field held.
    j.Substitui("5");
    j.Cola("12abc");
    EXPECT_EQ(j.edtValor->text(), "5");
    // Mended, it leaves.
    j.Substitui("10");
    QTest::keyClick(j.edtValor, Qt::Key_Tab);
    EXPECT_EQ(j.edtValor->text(), "10,00");
    EXPECT_EQ(QApplication::focusWidget(), j.edtObs);

    // Negatives where the field takes them.
    TJanelaValor n(TOpcoesValor{2, true, true});
    n.Substitui("-1234,5");
    QTest::keyClick(n.edtValor, Qt::Key_Tab);
    EXPECT_EQ(n.edtValor->text(), "-1.234,50");
    EXPECT_DOUBLE_EQ(ValorEdit(n.edtValor), -1234.5);
}

// A key that acts sees the value typed in the field not yet left, through the same validation as
// leaving it, and the field keeps the focus.
TEST(EditValor, TeclaQueAgeConfirmaOCampoAntes) {
    const struct {
        const char* texto;
        int tecla;
        Qt::KeyboardModifiers mod;
        const char* visto;
    } casos[] = {
        {"1500", Qt::Key_F8, Qt::NoModifier, "F8:1.500,00"},
        {"1.200", Qt::Key_F8, Qt::NoModifier, "F8:1.200,00"},
        {"12345,6", Qt::Key_G, Qt::AltModifier, "G:12.345,60"},
        {"0,5", Qt::Key_G, Qt::AltModifier, "G:0,50"},
    };
    TJanelaValor j;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        j.vistos.clear();
        j.Substitui(QString::fromUtf8(c.texto));
        const int saidas = j.saidas;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(c.tecla), c.mod);
        // A button's mnemonic clicks a moment later.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !j.vistos.isEmpty(); }, 10000));
        EXPECT_EQ(j.vistos, QStringList{QString::fromUtf8(c.visto)});
        EXPECT_GE(j.saidas, saidas + 1);   // the window's own handler of leaving ran before
        if (c.tecla == Qt::Key_F8) {
            EXPECT_EQ(j.saidas, saidas + 1);
            EXPECT_EQ(QApplication::focusWidget(), j.edtValor);
            // Pressed again with nothing typed since, the key acts without leaving the field again.
            QTest::keyClick(j.edtValor, Qt::Key_F8);
            EXPECT_EQ(j.saidas, saidas + 1);
            EXPECT_EQ(j.vistos.size(), 2);
        }
    }
    // A plain field with its own handler of leaving gets the same treatment.
    QStringList obs;
    QObject::connect(j.edtObs, &QLineEdit::editingFinished, j.janela.get(), [&] { obs << j.edtObs->text(); });
    QTest::mouseClick(j.edtObs, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), j.edtObs);
    QTest::keyClicks(j.edtObs, "entregar");
    j.vistos.clear();
    QTest::keyClick(j.edtObs, Qt::Key_F8);
    EXPECT_EQ(obs, QStringList{"entregar"});
    EXPECT_EQ(j.vistos.size(), 1);
    EXPECT_EQ(QApplication::focusWidget(), j.edtObs);
    EXPECT_TRUE(j.dialogos.Mensagens.empty()) << j.dialogos.Textos().join('|').toStdString();
}
