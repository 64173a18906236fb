#pragma once
// Page routines every text report shares: the five-line page header, printing a line and
// advancing, and the page break. The caller keeps Linha and Pagina; these routines advance them.
//
//   int Linha = 1, Pagina = 1;
//   orv::CabecalhoRD(rdp, "RELATORIO DE ...", Linha, Pagina);   // Linha is now 6
//   for (...) {
//       if (orv::QuebraPaginaRD(rdp, Linha, Pagina, 60)) orv::CabecalhoRD(rdp, titulo, Linha, Pagina);
//       orv::ImprimeLinhaRD(rdp, Linha, 1, 1, texto);
//   }
#include "platform/ImpressoraTexto.h"

#include <QDateTime>

namespace orv {

// Line Linha: "ORVALIS VERSAO 6" at column 1, date and time ("dd/mm/yyyy hh:mm:ss") starting at
// column width - 19; Linha+1: "Pagina : <n>" ending likewise; Linha+2: the title centred;
// Linha+4: a line of '-' as wide as the page. Linha is left at Linha + 5.
void CabecalhoRD(TImpressoraTexto& Relatorio, const QString& Titulo, int& Linha, int Pagina);
// Texto at (Linha, Coluna) in the normal font; Linha += Salto.
void ImprimeLinhaRD(TImpressoraTexto& Relatorio, int& Linha, int Coluna, int Salto, const QString& Texto);
// Linha > MaxLinhas: new page, Linha = 1, Pagina + 1, true. Otherwise nothing changes: false.
bool QuebraPaginaRD(TImpressoraTexto& Relatorio, int& Linha, int& Pagina, int MaxLinhas);

// The clock of page headers; tests fix it (an invalid value restores the real clock).
void DefineAgoraRelatorio(const QDateTime& agora);
QDateTime AgoraRelatorio();

}  // namespace orv
