#pragma once
// The page flow of a text report: the line and page counters, the break, what is printed at the
// top of the first page and what is repeated after a break, and the one rule for blocks. It places
// through the text printer; a page is begun only when something is placed on it, so a break after
// the last row never leaves an empty page.
//
//   TFluxoPagina f(rdp, 64);                         // rows may take lines up to 64
//   f.Cabecalho = [&](TFluxoPagina& p) { p.CabecalhoRD("TITULO"); p.Linha(1, "Codigo ..."); };
//   f.Inicia();
//   for (...) { const int l = f.ProximaLinha(); f.Texto(l, 1, codigo); f.Avanca(); }
//   const int g = f.Bloco(4);                        // a group's header, its titles and first row
//   const int t = f.Reserva(3);                      // totals: three lines on one page
//
// The rule for blocks (a group header with its titles, a closing block, a total): a block is
// measured before it is written, and when it does not fit the page ends and the block starts the
// next one, after the page's headings. A block never begins at the foot of one page and ends on
// the next, and nothing runs past the page's last line whatever the data.
//
// A report that advances its counter before placing a row (its last row one line below its break
// line) passes break line + 1 as the last line.
#include "platform/ImpressoraTexto.h"

#include <QString>
#include <functional>

namespace orv {

// The rule itself, for reports that keep their own counters: n lines from `linha` stand on the
// page when the last of them is not below `ultima`.
constexpr bool BlocoCabe(int linha, int linhas, int ultima) { return linha + linhas - 1 <= ultima; }

class TFluxoPagina {
public:
    TFluxoPagina(TImpressoraTexto& rdp, int ultimaLinha, int paginaInicial = 1);

    // Top of the first page; after a break Repeticao, or Cabecalho again when Repeticao is unset.
    std::function<void(TFluxoPagina&)> Cabecalho;
    std::function<void(TFluxoPagina&)> Repeticao;

    int LinhaAtual() const { return m_linha; }   // the next free line
    int Pagina() const { return m_pagina; }
    int UltimaLinha() const { return m_ultima; }
    TImpressoraTexto& Rdp() { return m_rdp; }

    void Inicia();
    // The line of the next row: past the last line, a break first.
    int ProximaLinha();
    void Avanca(int linhas = 1) { m_linha += linhas; }
    // After `pular` empty lines, the line of the next row (a break first when past the last line),
    // the counter already moved past it.
    int Proxima(int pular = 0) {
        Avanca(pular);
        const int l = ProximaLinha();
        Avanca();
        return l;
    }
    void DefineLinha(int linha) { m_linha = linha; }
    // A block of n lines among the rows (a group's header with its titles, counting the first row
    // that must stay with it): when it would pass the rows' last line it starts a new page, after
    // what the page repeats. Returns the block's first line.
    int Bloco(int linhas);
    // A closing block of n lines (totals, a closing summary), which may stand below the rows' last
    // line: when it would pass the page's length it starts a new page. Returns its first line.
    int Reserva(int linhas);
    // Ends the page: the next placement begins the new one, after what is repeated.
    void NovaPagina();
    // True while the page in hand has had nothing placed since a break (its headings come first).
    bool PaginaPendente() const { return m_pendente; }

    void Texto(int linha, int coluna, const QString& texto);
    void TextoEstilo(int linha, int coluna, const QString& texto, TEstilos estilos);
    void Valor(int linha, int coluna, const QString& mascara, double valor);
    // A text at the next free line, then one line down.
    void Linha(int coluna, const QString& texto);
    // The shared five-line header at the next free line.
    void CabecalhoRD(const QString& titulo);
    // A header of the report's own: versao ("ORVALIS - VERSAO 6") and the date and time on the
    // first line, the page text ("Pag. ", "Pagina : ") and number at the right of the second, the
    // title centred on the third, dashes of the page's width on the fifth.
    void CabecalhoProprio(const QString& versao, const QString& textoPagina, const QString& titulo);

private:
    void Garante();
    int Mede(int linhas, int ultima);
    TImpressoraTexto& m_rdp;
    int m_ultima;
    int m_linha = 1;
    int m_pagina;
    bool m_pendente = false;   // a break asked for; the page begins with the next placement
    bool m_repetindo = false;
};

}  // namespace orv
