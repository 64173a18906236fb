#pragma once
// The text printer: documents of fixed-pitch pages (lines x columns) built by placing texts at a
// line and column, kept as a document that can be previewed, saved, read back, rendered as plain
// text, turned into the Epson ESC/P byte stream of a dot-matrix printer, or printed.
//
// A report:
//   orv::TImpressoraTexto rdp;
//   rdp.Config.TamanhoQteColunas = 136;
//   rdp.Config.FonteTamanhoPadrao = orv::TFonteTamanho::S17cpp;
//   rdp.Config.TitulodoRelatorio = "RELATORIO DE ...";
//   rdp.Abre();
//   try {
//       int Linha = 1, Pagina = 1;
//       orv::CabecalhoRD(rdp, "TITULO", Linha, Pagina);        // foundation/PaginaRD.h
//       rdp.Imprime(Linha, 1, "texto");
//       rdp.ImprimeEstilo(Linha, 40, "TOTAIS", orv::Snegrito);
//       rdp.ImprimeValor(Linha, 50, "###,##0.00", total);
//       rdp.NovaPagina();
//       ...
//       rdp.Fecha();     // opens the preview (modal) or prints at once when Config.Preview is false
//   } catch (...) {
//       rdp.Aborta();    // only one job can be open in the whole program
//       throw;
//   }
//
// Lines and columns count from 1. Texts are placed independently: a later text overwrites what an
// earlier one left in the same cells. Texts running past the last column are cut there; a line
// outside the page is refused with an error. Expanded text takes two columns per character.
#include "foundation/Erros.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <atomic>
#include <functional>
#include <memory>

namespace orv {

enum class TFonteTamanho { S05cpp, S10cpp, S12cpp, S17cpp, S20cpp };
// Styles of a text; combine with |.
enum TEstiloImpressao : unsigned {
    Snormal = 0,
    Snegrito = 1,
    Sitalico = 2,
    Ssublinhado = 4,
    Sexpandido = 8,
    Scomprimido = 16,
};
using TEstilos = unsigned;
enum class TOrientacao { poPortrait, poLandscape };
enum class TLinhasPorPolegada { Seis, Oito };
enum class TAcentuacao { Transliterate, SemAcento };
// Printer families, chosen from words in the printer's name (FamiliaImpressora).
enum class TFamiliaImpressora { Grafica, Epson, Rima, HPPCL, Bobina40 };

struct TConfigImpressao {
    int TamanhoQteLinhas = 66;   // 66, 64, or 33 for half sheets
    int TamanhoQteColunas = 80;  // 80 to 155
    TFonteTamanho FonteTamanhoPadrao = TFonteTamanho::S10cpp;
    TEstilos FonteEstiloPadrao = Snormal;
    TOrientacao Orientacao = TOrientacao::poPortrait;
    TLinhasPorPolegada TamanhoQteLPP = TLinhasPorPolegada::Seis;
    int NumerodeCopias = 1;
    TAcentuacao Acentuacao = TAcentuacao::Transliterate;
    QString TitulodoRelatorio;                                        // job title
    QString CaptionSetup = QStringLiteral("Configuração de Impressão");
    bool Preview = true;                                              // Fecha() opens the preview
    QString CaptionPreview = QStringLiteral("Visualização de Impressão");
    int PreviewZoom = -1;                                             // -1: page width; else percent
    QString Impressora;                                               // CUPS queue; empty: the default one
};

struct TTextoPosicionado {
    int Linha = 1;
    int Coluna = 1;
    QString Texto;
    TEstilos Estilos = Snormal;
};

}  // namespace orv
Q_DECLARE_TYPEINFO(orv::TTextoPosicionado, Q_RELOCATABLE_TYPE);
namespace orv {

// One cell of a rendered page.
struct TCelulaTexto {
    QChar Caractere = QLatin1Char(' ');
    TEstilos Estilos = Snormal;
    bool Continuacao = false;  // second half of an expanded character
};

class TDocumentoTexto {
public:
    TConfigImpressao Config;
    QVector<QVector<TTextoPosicionado>> Paginas;

    int QuantidadePaginas() const { return int(Paginas.size()); }
    // Cells of page i (0-based): TamanhoQteLinhas rows of TamanhoQteColunas cells.
    QVector<QVector<TCelulaTexto>> GradePagina(int i) const;
    // The page as TamanhoQteLinhas lines, blanks at the end of each line cut.
    QStringList LinhasPagina(int i) const;
    QString TextoPagina(int i) const;  // lines joined by '\n'
    // Every page, each ended by a form feed line ("\f\n"): what tests compare.
    QString TextoSimples() const;
    // The ESC/P byte stream of the whole document for an Epson dot-matrix printer.
    QByteArray BytesEpson() const;
    // First occurrence (case-insensitive) at or after (pagina, linha, coluna), all 0-based.
    // False when not found.
    bool Procura(const QString& texto, int& pagina, int& linha, int& coluna) const;

    // Our own file format. Le throws EOrvalis with a Portuguese message for a missing or foreign file.
    void Grava(const QString& arquivo) const;
    static TDocumentoTexto Le(const QString& arquivo);

    // How many page renderings were made (the preview must not render every page to open).
    int PaginasRenderizadas() const { return m_renderizadas.load(); }

    TDocumentoTexto() = default;
    TDocumentoTexto(const TDocumentoTexto& o) : Config(o.Config), Paginas(o.Paginas) {}
    TDocumentoTexto& operator=(const TDocumentoTexto& o) {
        Config = o.Config;
        Paginas = o.Paginas;
        return *this;
    }

private:
    mutable std::atomic<int> m_renderizadas{0};
};

// The ESC/P sequences of the printer model "Modelo Personalizado - (Epson)".
namespace Epson {
QByteArray AvancaOitavos();  // 27 48
QByteArray AvancaSextos();   // 27 50
QByteArray SaltoPagina();    // 12
QByteArray TamanhoPagina(int linhas);  // 27 67 n
QByteArray Negrito();        // 27 69
QByteArray Italico();        // 27 52
QByteArray Sublinhado();     // 27 45 49
QByteArray Expandido();      // 27 14
QByteArray Normal10();       // 18 27 80
QByteArray Comprimir12();    // 18 27 77
QByteArray Comprimir17();    // 27 80 27 15
QByteArray Comprimir20();    // 27 77 27 15
QByteArray Reset();          // 27 80 18 20 27 53 27 70 27 45 48
QByteArray Inicializar();    // 27 64
}  // namespace Epson

// Family of a printer from words in its name ("EPSON LX-300" -> Epson, "HP LaserJet" -> Grafica).
// Families are tried in the order graphic, Epson, Rima, HP PCL, 40-column roll; no word: Grafica.
TFamiliaImpressora FamiliaImpressora(const QString& nomeImpressora);
bool FamiliaMatricial(TFamiliaImpressora f);  // raw bytes go to the printer

// Sends raw bytes to a CUPS queue (empty: the default queue). Throws EOrvalis with a Portuguese
// message when the printer does not exist or refuses the job.
void EnviaCUPSRaw(const QByteArray& bytes, const QString& fila, const QString& titulo, int copias);
// Printer names known to CUPS (empty when CUPS is not reachable).
QStringList ImpressorasDisponiveis();

// A destination that names a PDF file rather than a printer (the print dialog's "print to file").
bool DestinoArquivoPdf(const QString& destino);

// Prints a document on a printer by its family: raw Epson bytes for dot-matrix families, Qt page
// printing (installed by the window library) for graphic ones and for a PDF file. Throws EOrvalis.
void ImprimeDocumento(const TDocumentoTexto& doc, const QString& impressora);

// Hooks installed by the window library (the preview window and the graphic printing); tests may
// install their own. Without a preview hook, Fecha() just keeps the document.
using TVisualizador = std::function<void(std::shared_ptr<TDocumentoTexto>)>;
void DefineVisualizador(TVisualizador v);
using TImpressaoGrafica = std::function<void(const TDocumentoTexto&, const QString& impressora)>;
void DefineImpressaoGrafica(TImpressaoGrafica f);

// A preview that opens on page 1 while the job goes on placing the next pages, so a long report is
// read from its first page on. The job tells it each page completed; the user's closing it ends the
// job. Installed by the window library; without one the preview opens when the job closes.
class TAcompanhamentoImpressao {
public:
    virtual ~TAcompanhamentoImpressao() = default;   // closes the preview if still open
    // n pages are complete (the page being placed is not shown). False once the user closed it.
    virtual bool PaginasProntas(int n) = 0;
    // The document is whole: printing and saving are offered; returns when the user closes it.
    virtual void Conclui() = 0;
};
using TAbreAcompanhamento =
    std::function<std::unique_ptr<TAcompanhamentoImpressao>(std::shared_ptr<TDocumentoTexto>)>;
void DefineAcompanhamento(TAbreAcompanhamento f);

// Raised by NovaPagina when the user closed the preview of a job still being placed: the job is
// abandoned, which is no error to report.
class EImpressaoInterrompida : public EOrvalis {
public:
    EImpressaoInterrompida() : EOrvalis(QStringLiteral("Impressão interrompida!")) {}
};

class TImpressoraTexto {
public:
    TConfigImpressao Config;
    // The preview may open on page 1 before the job closes (the reports' job guard sets it: its
    // callers expect NovaPagina to raise EImpressaoInterrompida).
    bool Acompanha = false;
    // Called after each NovaPagina with the new page number (1-based).
    std::function<void(int)> OnNewPage;

    TImpressoraTexto() = default;
    ~TImpressoraTexto();  // an open job is aborted
    TImpressoraTexto(const TImpressoraTexto&) = delete;
    TImpressoraTexto& operator=(const TImpressoraTexto&) = delete;

    // Starts an empty document with Config. Throws EOrvalis when another job is open.
    void Abre();
    void Imprime(int Linha, int Coluna, const QString& Texto);
    void ImprimeEstilo(int Linha, int Coluna, const QString& Texto, TEstilos Estilos);
    // The number through FormataAlinhado (mask width, blanks on the left), then placed.
    void ImprimeValor(int Linha, int Coluna, const QString& Mascara, double Valor);
    void NovaPagina();
    // Ends the document: preview (Config.Preview) or printing at once on Config.Impressora.
    void Fecha();
    void Aborta();

    bool Aberto() const { return m_aberto; }
    int PaginaAtual() const;  // 1-based
    int TamanhoQteColunas() const { return Config.TamanhoQteColunas; }
    int TamanhoQteLinhas() const { return Config.TamanhoQteLinhas; }
    // The last document built (kept after Fecha, also for tests); null before the first Abre.
    std::shared_ptr<TDocumentoTexto> Documento() const { return m_doc; }

private:
    void Poe(int Linha, int Coluna, const QString& Texto, TEstilos Estilos);
    void InformaPaginas();
    std::shared_ptr<TDocumentoTexto> m_doc;
    std::unique_ptr<TAcompanhamentoImpressao> m_acompanhamento;
    bool m_aberto = false;
};

// True while some job of the program is open.
bool ExisteImpressaoAberta();

}  // namespace orv
