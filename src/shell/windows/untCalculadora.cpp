/*
 * Puts a keypad and a display in front of TCalculadora, which does the arithmetic. Buttons are
 * built from a table, and a click sends the same character that the matching key would, so mouse
 * and keyboard meet in Tecla. Tecla handles closing and clearing, passes the rest to m_calc and
 * then calls Mostra to refresh the display.
 */
#include "shell/windows/untCalculadora.h"

#include "foundation/windows/RegistroJanelas.h"
#include "ui_untCalculadora.h"

#include <QKeyEvent>
#include <QPushButton>

TfrmCalculadora* frmCalculadora = nullptr;

namespace {
const bool registrado = orv::RegistraJanela(QStringLiteral("Calculadora"), [] { orv::AbreFormulario(frmCalculadora); });

// The "C" button clears; only the Esc key may close the window.
constexpr char kBotaoC = 0x01;

// One button: object name, caption, hint, the character sent to Tecla, and its cell in the grid.
struct TBotao {
    const char* nome;
    const char* legenda;
    const char* dica;
    char tecla;
    int linha, coluna;
};
// Adding a row here is enough to add a button, provided its character is one that Tecla or the
// calculator knows. Texts are read as UTF-8, which the signs for root and backspace need.
const TBotao kBotoes[] = {
    {"btnMC", "MC", "Limpa a memória[c]", 'c', 0, 0},
    {"btnMR", "MR", "Mostra o total na memória[r]", 'r', 0, 1},
    {"btnMMenos", "M-", "Subtrai à memória[n]", 'n', 0, 2},
    {"btnMMais", "M+", "Adiciona à memória[m]", 'm', 0, 3},
    {"btnDecimal", "0,00", "Decimal automático[d]", 'd', 0, 4},
    {"btnC", "C", "Zera o cálculo [Esc]", kBotaoC, 1, 0},
    {"btnCE", "CE", "Limpa o último operando digitado [Barra de espaço]", ' ', 1, 1},
    {"btnBack", "←", "Apaga último número digitado [BackSpace]", '\b', 1, 2},
    {"btnPorcentagem", "%", "Cálculo de porcentagem [%]", '%', 1, 3},
    {"btnInverte", "+/-", "Inverte o sinal [z]", 'z', 1, 4},
    {"btn7", "7", "", '7', 2, 0},
    {"btn8", "8", "", '8', 2, 1},
    {"btn9", "9", "", '9', 2, 2},
    {"btnDivisao", "/", "Divisão [/]", '/', 2, 3},
    {"btnRaiz", "√", "Extrai a raiz quadrada [v]", 'v', 2, 4},
    {"btn4", "4", "", '4', 3, 0},
    {"btn5", "5", "", '5', 3, 1},
    {"btn6", "6", "", '6', 3, 2},
    {"btnMultiplicacao", "X", "Multiplicação [*]", '*', 3, 3},
    {"btnQuadrado", "X ²", "Calcula o quadrado [x]", 'x', 3, 4},
    {"btn1", "1", "", '1', 4, 0},
    {"btn2", "2", "", '2', 4, 1},
    {"btn3", "3", "", '3', 4, 2},
    {"btnSubtracao", "__", "Subtração [-]", '-', 4, 3},
    {"btnPotencia", "X^Y", "Eleva X a Y [p]", 'p', 4, 4},
    {"btn0", "0", "", '0', 5, 0},
    {"btnVirgula", ",", "Ponto decimal [.]", ',', 5, 1},
    {"btnIgual", "=", "Resultado [Enter]", '\r', 5, 2},
    {"btnAdicao", "+", "Adição [+]", '+', 5, 3},
    {"btnTransportar", "T", "Transportar [t]", 't', 5, 4},
};
}  // namespace

TfrmCalculadora::TfrmCalculadora(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmCalculadora) {
    ui->setupUi(this);
    // The cast is not checked at run time, so the panel in the form must keep a grid layout.
    auto* grade = static_cast<QGridLayout*>(ui->pnlBotoes->layout());
    for (const TBotao& b : kBotoes) {
        auto* botao = new QPushButton(QString::fromUtf8(b.legenda), ui->pnlBotoes);
        // Mostra finds the comma button by this name.
        botao->setObjectName(QLatin1String(b.nome));
        botao->setToolTip(QString::fromUtf8(b.dica));
        // The buttons never keep the focus: keys always reach the window.
        botao->setFocusPolicy(Qt::NoFocus);
        botao->setMinimumSize(48, 34);
        const char tecla = b.tecla;
        connect(botao, &QPushButton::clicked, this, [this, tecla] { Tecla(QLatin1Char(tecla)); });
        grade->addWidget(botao, b.linha, b.coluna);
    }
    // Must come after the loop: the size hint counts the buttons just added.
    setFixedSize(sizeHint());
}

TfrmCalculadora::~TfrmCalculadora() { delete ui; }

QString TfrmCalculadora::Visor() const { return ui->pnlResult->text(); }

void TfrmCalculadora::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    setFocus();
}

void TfrmCalculadora::Mostra() {
    ui->pnlResult->setText(m_calc.Visor());
    // With the automatic decimal mode on, the comma button is disabled; it is enabled again when
    // the mode goes off.
    if (QPushButton* v = findChild<QPushButton*>(QStringLiteral("btnVirgula"))) v->setEnabled(!m_calc.ModoDecimal());
}

// 't' closes without touching the calculation. Esc asks the calculator first, and the window
// closes when that call returns true; otherwise the display is refreshed like after the other
// keys.
void TfrmCalculadora::Tecla(QChar k) {
    if (k == QLatin1Char('t')) {
        close();
        return;
    }
    if (k == QChar(kBotaoC)) {
        m_calc.C();
    } else if (k == QChar(0x1b)) {
        if (m_calc.Esc()) {
            close();
            return;
        }
    } else {
        m_calc.Tecla(k);
    }
    Mostra();
}

// Enter, Backspace and Esc are matched by key code, since their text is not printable and would
// fail the test below. Other keys go by the character they produce, so both rows of digits work
// alike, and a key without text, such as F5, is left to the base class.
void TfrmCalculadora::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Escape: Tecla(QChar(0x1b)); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: Tecla(QLatin1Char('\r')); return;
    case Qt::Key_Backspace: Tecla(QLatin1Char('\b')); return;
    default: break;
    }
    const QString t = e->text();
    if (t.size() == 1 && (t[0].isPrint() || t[0] == QLatin1Char(' '))) {
        Tecla(t[0]);
        return;
    }
    QWidget::keyPressEvent(e);
}
