#pragma once
// The one money edit of the program. A plain QLineEdit of a .ui file becomes one:
//
//   orv::ConfiguraEditValor(ui->edtFrete);                        // two decimals, may stay empty
//   orv::ConfiguraEditValor(ui->edtDescontoPerc, {4});            // a percentage with four decimals
//   double frete = orv::ValorEdit(ui->edtFrete);                  // 0 when empty
//   orv::DefineValorEdit(ui->edtFrete, 1500);                     // shows "1.500,00"
//
// It shows "1.234,56", accepts what people type or paste ("1.234,56", "1234,56", "1234", "12.5",
// "R$ 1.234,56"; see LeValorDigitado) and writes it back as "1.234,56" when the field is left (or
// Enter, or an acting key commits it). A text that is not an amount, or a negative where none is
// allowed, gives the field's message, takes the focus back and never reaches the window's
// editingFinished handlers. Letters are not taken, typed or pasted. ConectaFiltroNumero with
// a mask of decimals ("#0.00", "#0.0000") makes an edit a money edit with as many decimals, and
// FormataValorEdit on one writes "1.500,00".
#include <QEvent>
#include <QLineEdit>
#include <QString>

namespace orv {

struct TOpcoesValor {
    int Casas = 2;                 // decimals shown and accepted
    bool PermiteVazio = true;      // false: an empty field becomes 0
    bool PermiteNegativo = false;
};

inline const QString kMsgValorInvalido = QStringLiteral("Valor inválido!");

void ConfiguraEditValor(QLineEdit* Edit, TOpcoesValor Opcoes = {});
bool EhEditValor(const QLineEdit* Edit);
// The amount the field holds (0 when empty or not an amount).
double ValorEdit(const QLineEdit* Edit);
void DefineValorEdit(QLineEdit* Edit, double Valor);
// The text of a value as the money edit shows it.
QString TextoValor(double Valor, int Casas = 2);
// Validation of leaving the field, run now: the text is written back as the edit shows amounts, or
// the field's message is shown and the focus taken back. True when the field holds an amount (or
// is empty where allowed).
bool ConfirmaEditValor(QLineEdit* Edit);
// A key that acts (F-keys, Alt shortcuts, the registry's Ctrl shortcuts) first commits the field
// being edited, through the same validation as leaving it: one application-wide filter, installed
// once by the first window that needs it (windows opened by AbreFormulario, the navigation, the
// money and date edits, the main window). ConfirmaCampoEmEdicao runs that commit now; false when
// the field refused its text (its message was shown, the focus is back on it): the key is dropped.
void InstalaConfirmacaoCampos();
bool ConfirmaCampoEmEdicao();

// The program's date edit: the mask "99/99/9999" (digits typed fall into day, month and year) and
// CompletaData when the field is left. TextoDataEdit reads it: the untouched mask is empty.
void ConfiguraEditData(QLineEdit* Edit);
QString TextoDataEdit(const QLineEdit* Edit);

// The application-wide filter's part (BiblioEntradaQt.cpp): a money edit's focus-out and Enter.
// True when the event is to be dropped (the text was refused).
bool TrataEventoEditValor(QObject* Objeto, QEvent* Evento);

}  // namespace orv
