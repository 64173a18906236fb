#pragma once
// Qt adapters of the keyboard and input routines (foundation/BiblioEntrada.h) and of the check
// digits (foundation/BiblioDigitos.h). Call them from a window's handlers:
//
//   void keyPressEvent(QKeyEvent* e) override { if (!orv::NavegaTeclas(this, e)) QWidget::keyPressEvent(e); }
//   orv::ConectaFiltroNumero(ui->edtQtde, "#0.", false);       // filters on every change
//   connect(edtValor, &QLineEdit::editingFinished, [=] { orv::FormataValorEdit(edtValor); });
//   orv::CompletaDataEdit(mseData);                               // on exit of a date edit
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <functional>

namespace orv {

// Enter/Down move the focus to the next control of the window's tab order, Up to the previous one;
// true when the key was handled (the event is then accepted). Form: the window (or any widget of it).
// In a combo box the arrows (and Alt+Down) stay the combo's own: only Enter moves on from it.
bool NavegaTeclas(QWidget* Form, QKeyEvent* Evento);
// Installs NavegaTeclas on every edit, combo, check box and button of the window (key preview).
void InstalaNavegacao(QWidget* Form);

void FiltraNumeroDigitado(QLineEdit* Edit, const QString& Mascara, bool PermiteVazio);
// Runs FiltraNumeroDigitado on every text change of the edit.
void ConectaFiltroNumero(QLineEdit* Edit, const QString& Mascara, bool PermiteVazio);
// On exit of a value edit: "7" -> "7,00"; a bad value shows "Valor inválido!" and clears the edit.
void FormataValorEdit(QLineEdit* Edit);
// On exit of a date edit: puts CompletaData's result back.
void CompletaDataEdit(QLineEdit* Edit);
// Completion when the field is left (focus-out), also with an incomplete input mask, for which Qt
// emits no editingFinished: "5" -> "05/<month>/<year>" for a date edit. Every masked date edit of
// the program goes through it; CompletaAoSair takes any completion (codes, numbers).
void CompletaDataAoSair(QLineEdit* Edit);
void CompletaAoSair(QLineEdit* Edit, std::function<QString(const QString&)> Completa);
void RealcaControle(QWidget* Controle);  // silver background, bold font
void NormalControle(QWidget* Controle);  // white background, regular font

// Check digits on mask edits: the edit gets the focus (and a CNPJ with a character that is neither
// a digit nor a letter is cleared).
bool ValidaCNPJ(QLineEdit* Edit, bool Avisa);
bool ValidaCPF(QLineEdit* Edit);  // throws EOrvalis("CPF não confere!") after focusing the edit
// Checks the digits when the user leaves the field, with the message ("Cnpj não confere!" /
// "CPF não confere!"), without holding the focus: the save checks again. Works on a masked edit
// left half typed, which emits no editingFinished.
enum class TDigitosDoc { CNPJ, CPF };
void VerificaDigitosAoSair(QLineEdit* Edit, TDigitosDoc Tipo);

// Runs Trata on every key pressed in Controle before the control sees it; true swallows the key.
// The filter lives as long as the control.
void InterceptaTeclas(QWidget* Controle, std::function<bool(QKeyEvent*)> Trata);
bool TeclaEnter(const QKeyEvent* Tecla);  // Return or the keypad's Enter

}  // namespace orv
