#pragma once
// The one output path of graphic reports and page labels: the output window (when the run allows
// it), the status window while the pages are made, then the printer, the preview or a file.
//
//   orv::TOpcoesRelatorio op;
//   orv::ExecutaRelatorio(op, [&](orv::TRelatorioGrafico& rel, const orv::TProgresso& prog) {
//       for (...) { ...; rel.NovaPagina(); if (!prog(rel.NumPaginas())) return; }
//   });
#include "platform/RelatorioGrafico.h"

#include <functional>

class QWidget;

namespace orv {

// Told the page being made; false when the user cancelled (the generator stops).
using TProgresso = std::function<bool(int pagina)>;
using TGeradorRelatorio = std::function<void(TRelatorioGrafico& rel, const TProgresso& progresso)>;

// Runs the report. False when the user cancelled the output window or the status window; an error
// of the output is shown and also gives false. `enviado`, when given, tells whether the pages reached
// a printer or a file (at once or from the preview): a preview only looked at sends nothing.
bool ExecutaRelatorio(const TOpcoesRelatorio& opcoes, const TGeradorRelatorio& gera, QWidget* parent = nullptr,
                      bool* enviado = nullptr);

// Sends built pages to the chosen printer or file (the preview's print and save use it too).
// Throws EOrvalis when the printer or the file refuses.
void EnviaRelatorio(const TRelatorioGrafico& rel, const TEscolhaSaida& escolha);

}  // namespace orv
