#pragma once
// The one handler of errors that reach the event loop: the main window installs it, and code that
// catches an error but wants the common treatment hands the error to it. Without a handler the
// error is shown.
#include <QString>
#include <exception>
#include <functional>

namespace orv {

using TTratadorErro = std::function<void(const QString& texto)>;

void DefineTratadorErro(TTratadorErro tratador);
// Gives an error to the handler (also for errors caught by code that wants the common treatment).
void TrataErroAplicacao(const QString& texto);
// The system's message of a typed error, the library's text of any other.
QString TextoErro(const std::exception& e);

}  // namespace orv
