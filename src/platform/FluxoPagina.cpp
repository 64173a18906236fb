/*
 * Turns a requested page break into a printed one only when something is about to be placed.
 * NovaPagina just marks the break and resets the counters. Garante, which the measuring and
 * placing methods reach first, then starts the printer's page and runs the heading callback. The
 * headings advance the same line counter, so a row's or block's line is known only after Garante
 * has run.
 */
#include "platform/FluxoPagina.h"

#include "foundation/PaginaRD.h"

namespace orv {

TFluxoPagina::TFluxoPagina(TImpressoraTexto& rdp, int ultimaLinha, int paginaInicial)
    : m_rdp(rdp), m_ultima(ultimaLinha), m_pagina(paginaInicial) {}

void TFluxoPagina::Inicia() {
    m_linha = 1;
    if (Cabecalho) Cabecalho(*this);
}

int TFluxoPagina::ProximaLinha() {
    if (m_linha > m_ultima) NovaPagina();
    Garante();
    return m_linha;
}

int TFluxoPagina::Mede(int linhas, int ultima) {
    // A block taller than a whole page would break forever: it starts a page and the text printer
    // refuses what passes the page, with its message.
    if (!BlocoCabe(m_linha, linhas, ultima) && !m_pendente) NovaPagina();
    Garante();
    return m_linha;
}

int TFluxoPagina::Bloco(int linhas) { return Mede(linhas, m_ultima); }

int TFluxoPagina::Reserva(int linhas) { return Mede(linhas, m_rdp.TamanhoQteLinhas()); }

void TFluxoPagina::NovaPagina() {
    m_pendente = true;
    m_linha = 1;
    ++m_pagina;
}

void TFluxoPagina::Garante() {
    // A heading callback places text through these same methods and so comes back here. If the
    // headings themselves ask for a break, it stays pending until they end instead of starting a
    // page inside them.
    if (!m_pendente || m_repetindo) return;
    m_pendente = false;
    m_rdp.NovaPagina();
    m_repetindo = true;
    try {
        if (Repeticao) Repeticao(*this);
        else if (Cabecalho) Cabecalho(*this);
    } catch (...) {
        m_repetindo = false;
        throw;
    }
    m_repetindo = false;
}

void TFluxoPagina::Texto(int linha, int coluna, const QString& texto) {
    Garante();
    m_rdp.Imprime(linha, coluna, texto);
}

void TFluxoPagina::TextoEstilo(int linha, int coluna, const QString& texto, TEstilos estilos) {
    Garante();
    m_rdp.ImprimeEstilo(linha, coluna, texto, estilos);
}

void TFluxoPagina::Valor(int linha, int coluna, const QString& mascara, double valor) {
    Garante();
    m_rdp.ImprimeValor(linha, coluna, mascara, valor);
}

void TFluxoPagina::Linha(int coluna, const QString& texto) {
    Texto(m_linha, coluna, texto);
    ++m_linha;
}

void TFluxoPagina::CabecalhoRD(const QString& titulo) {
    Garante();
    orv::CabecalhoRD(m_rdp, titulo, m_linha, m_pagina);
}

void TFluxoPagina::CabecalhoProprio(const QString& versao, const QString& textoPagina, const QString& titulo) {
    Garante();
    const int W = m_rdp.TamanhoQteColunas();
    const QString dataHora = AgoraRelatorio().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    const QString pagina = textoPagina + QString::number(m_pagina);
    m_rdp.Imprime(m_linha, 1, versao);
    // The text ends one column short of the edge: with 80 columns, the 19 characters of date and
    // time take columns 61 to 79.
    m_rdp.Imprime(m_linha, W - int(dataHora.size()), dataHora);
    m_rdp.Imprime(m_linha + 1, W - int(pagina.size()), pagina);
    m_rdp.Imprime(m_linha + 2, qMax(1, (W - int(titulo.size())) / 2), titulo);
    m_rdp.Imprime(m_linha + 4, 1, QString(W, QLatin1Char('-')));
    m_linha += 5;
}

}  // namespace orv
