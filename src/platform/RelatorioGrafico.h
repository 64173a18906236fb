#pragma once
// Graphic reports (labels, sheets of labels, grids): pages of items placed in centimetres, built
// first and then sent to one output (printer, preview or file). The windows that choose the output,
// show the progress and preview the pages live in platform/windows (CustomPreview.h).
//
//   orv::TRelatorioGrafico rel;               // A4 portrait by default
//   rel.Texto(1.0, 1.0, "VELA", "Arial", 8, true);
//   rel.EAN13(1.0, 1.4, "789100031550", 1.5, 0.03, true);
//   rel.NovaPagina();
//   orv::GravaPdf(rel, "/tmp/x.pdf");
//
// Positions are from the page's top-left corner; a text's y is its baseline. Rendering needs a
// QGuiApplication (fonts).
#include <QList>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

class QPainter;

namespace orv {

struct TItemGrafico {
    enum class TTipo { Texto, Linha, Barras };
    TTipo Tipo = TTipo::Texto;
    double X = 0, Y = 0;      // cm
    double X2 = 0, Y2 = 0;    // line end (cm)
    QString Texto;            // text, or the digits shown under a bar code
    QString Fonte = QStringLiteral("Courier New");
    double Tamanho = 10;      // points
    bool Negrito = false;
    QString Padrao;           // bar code modules ('1' bar, '0' space)
    double Altura = 0;        // bar height (cm)
    double LarguraModulo = 0; // one module (cm)
};

class TRelatorioGrafico {
public:
    double LarguraCm = 21.0;
    double AlturaCm = 29.7;
    QString Titulo;

    TRelatorioGrafico() { m_paginas.append(QVector<TItemGrafico>()); }
    void Texto(double x, double y, const QString& texto, const QString& fonte, double tamanho, bool negrito = false);
    void Linha(double x1, double y1, double x2, double y2);
    // EAN-13 bars with their digits below when mostraDigitos; throws EOrvalis for an invalid code.
    void EAN13(double x, double y, const QString& codigo, double altura, double larguraModulo, bool mostraDigitos);
    void Code128(double x, double y, const QString& texto, double altura, double larguraModulo);
    void NovaPagina() { m_paginas.append(QVector<TItemGrafico>()); }
    // An item as it stands, on the last page (a snapshot read back).
    void Acrescenta(const TItemGrafico& item) { m_paginas.last().append(item); }
    // Drops a last page that received nothing (a run that filled its previous page exactly).
    void RemovePaginaVaziaFinal();

    int NumPaginas() const { return m_paginas.size(); }
    const QVector<TItemGrafico>& Pagina(int i) const { return m_paginas[i]; }  // 0-based
    int TotalItens() const;

private:
    QVector<QVector<TItemGrafico>> m_paginas;
};

// Draws one page (0-based) on a painter whose device has pontosPorCm device pixels per centimetre.
void DesenhaPagina(QPainter& p, const TRelatorioGrafico& rel, int pagina, double pontosPorCm);

// ---- Output choice ----------------------------------------------------------------------------
enum class TDestino { Impressora, Video, Arquivo };
enum class TFormatoArquivo { PDF, HTML, PRN };

// What a report run allows and starts with (the report system's options).
struct TOpcoesRelatorio {
    bool MostraStatus = true;
    bool EsperaFim = false;
    bool PermiteSetup = true;
    bool PreviewModal = true;
    bool PermiteImpressora = true, PermiteVideo = true, PermiteArquivo = true;
    TDestino DestinoPadrao = TDestino::Video;
    int Copias = 1;
    bool Agrupar = false, Duplex = false;
    bool PermiteCopias = true, PermiteAgrupar = true, PermiteDuplex = true;
    QString TituloSetup = QStringLiteral("Opções de Saída");
    QString TituloStatus = QStringLiteral("Status");
    QString TituloPreview = QStringLiteral("Visualização");
    QString TextoGerando = QStringLiteral("Gerando Página %p");
    QString TextoImprimindo = QStringLiteral("Imprimindo página %p");
    int ZoomPreview = 100;
};

// What the user chose in the output window.
struct TEscolhaSaida {
    TDestino Destino = TDestino::Video;
    QString Impressora;                 // printer name (empty: the default one)
    QString Arquivo;                    // with its extension, for TDestino::Arquivo
    TFormatoArquivo Formato = TFormatoArquivo::PDF;
    int Copias = 1;
    bool Agrupar = false, Duplex = false;
    QList<int> Paginas;                 // 1-based pages to print; empty: every page
    bool Instantaneo = false;           // the file is a snapshot (".ndr"); Formato does not apply
};

QString ExtensaoFormato(TFormatoArquivo f);   // ".pdf", ".html", ".prn"
QString NomeFormato(TFormatoArquivo f);       // as the output window lists it
// The file name as written: trimmed, and the format's extension appended when it has no '.'.
QString CompletaNomeArquivo(const QString& nome, TFormatoArquivo formato);
// The format of a file chosen in the browse dialog, by its extension.
std::optional<TFormatoArquivo> FormatoDoArquivo(const QString& arquivo);
// Pages of a selection text ("1-3,5,8-"): 1-based, in the order typed, without repeats, within
// 1..total; an open range runs to the last page. nullopt for text that is not a selection.
std::optional<QList<int>> PaginasSelecionadas(const QString& selecao, int total);
// Pages from de to ate (ate above the total stops at the last page).
QList<int> FaixaPaginas(int de, int ate, int total);
// "%p" replaced by the page number.
QString TextoStatus(const QString& modelo, int pagina);

// ---- Writers ----------------------------------------------------------------------------------
// The report as PDF (vector, 1200 dpi); only the listed pages when given. Throws EOrvalis when the
// file cannot be written.
void GravaPdf(const TRelatorioGrafico& rel, const QString& arquivo, const QList<int>& paginas = {});
// The report as one HTML file with absolutely placed texts and bars in centimetres.
void GravaHtml(const TRelatorioGrafico& rel, const QString& arquivo, const QList<int>& paginas = {});
// The printer's native output: what a page printer takes as it stands (PCL 5 raster, 300 dpi, black
// and white; a page per form feed), to be copied to the printer later. Written whole or not at all.
void GravaPrn(const TRelatorioGrafico& rel, const QString& arquivo, const QList<int>& paginas = {});
// The bytes of that output.
QByteArray SaidaNativa(const TRelatorioGrafico& rel, const QList<int>& paginas = {}, int dpi = 300);
void GravaArquivo(const TRelatorioGrafico& rel, const QString& arquivo, TFormatoArquivo formato,
                  const QList<int>& paginas = {});

// ---- Snapshots ------------------------------------------------------------------------------
// A built report kept as a file ("*.ndr", the preview's save and open): every page and item as
// placed, in a JSON document of our own.
QString ExtensaoInstantaneo();   // ".ndr"
QString NomeInstantaneo();       // as the dialogs list it
// The file name as written: trimmed, ".ndr" appended when it has no '.'. Written whole under a
// temporary name and renamed. Throws EOrvalis when the file cannot be written.
// Only the listed pages (1-based) when given.
void GravaInstantaneo(const TRelatorioGrafico& rel, const QString& arquivo, const QList<int>& paginas = {});
// Reads a snapshot the user chose, whole or nothing: a regular file only (a folder, device or pipe
// is refused before it is read), at most 64 MB, parsed as data, and every page and item checked
// (known kinds, finite measures within the sheet's reach, bar patterns of 0 and 1, bounded texts)
// before the report is returned. Throws EOrvalis with the reason.
TRelatorioGrafico LeInstantaneo(const QString& arquivo);

// ---- Preview keys -----------------------------------------------------------------------------
enum class TAcaoPreview {
    Nenhuma, Engole, Sair, AlternaAjuste, AumentaZoom, DiminuiZoom, PrimeiraPagina, UltimaPagina,
    PaginaInteira, LarguraPagina, ProximaPagina, PaginaAnterior, Passa
};
// What a character typed in the preview does: Passa leaves it to the page and zoom edits.
TAcaoPreview AcaoCaracterePreview(QChar c);

}  // namespace orv
