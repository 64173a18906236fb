/*
 * Lays out the page header, lines and page breaks of text reports on a TImpressoraTexto. The
 * position stays with the caller; the only state kept here is the fixed clock, which CabecalhoRD
 * reads through AgoraRelatorio.
 */
#include "foundation/PaginaRD.h"

namespace orv {

namespace {
QDateTime& AgoraFixo() {
    static QDateTime d;
    return d;
}
}  // namespace

void DefineAgoraRelatorio(const QDateTime& agora) { AgoraFixo() = agora; }
QDateTime AgoraRelatorio() { return AgoraFixo().isValid() ? AgoraFixo() : QDateTime::currentDateTime(); }

void CabecalhoRD(TImpressoraTexto& Relatorio, const QString& Titulo, int& Linha, int Pagina) {
    const int W = Relatorio.TamanhoQteColunas();
    const QString dataHora = AgoraRelatorio().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    const QString pagina = QStringLiteral("Pagina : ") + QString::number(Pagina);
    Relatorio.Imprime(Linha, 1, QStringLiteral("ORVALIS VERSAO 6"));
    // With W = 80 the 19 characters of the date start at column 61 and end at 79, one short of the
    // edge.
    Relatorio.Imprime(Linha, W - int(dataHora.size()), dataHora);
    Relatorio.Imprime(Linha + 1, W - int(pagina.size()), pagina);
    Relatorio.Imprime(Linha + 2, (W - int(Titulo.size())) / 2, Titulo);
    Relatorio.Imprime(Linha + 4, 1, QString(W, QLatin1Char('-')));
    Linha += 5;
}

void ImprimeLinhaRD(TImpressoraTexto& Relatorio, int& Linha, int Coluna, int Salto, const QString& Texto) {
    Relatorio.Imprime(Linha, Coluna, Texto);
    Linha += Salto;
}

bool QuebraPaginaRD(TImpressoraTexto& Relatorio, int& Linha, int& Pagina, int MaxLinhas) {
    // A line at MaxLinhas itself still prints: with 60, the break comes at 61.
    if (Linha <= MaxLinhas) return false;
    Relatorio.NovaPagina();
    Linha = 1;
    ++Pagina;
    return true;
}

}  // namespace orv
