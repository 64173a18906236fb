/*
 * Turns a report, held as pages of texts, lines and bar codes placed in centimetres, into a
 * drawing, a PDF, an HTML page, printer bytes or a JSON snapshot. The builder methods append items
 * to the last page; the outputs then walk the finished pages without changing them. PDF and
 * printer output share DesenhaPagina, which scales centimetres by the pixels per centimetre it is
 * given, while HTML places its own boxes in centimetres. Page lists are 1-based for the writers
 * and go through PaginasDe, whereas Pagina and DesenhaPagina count from 0. A snapshot read back is
 * checked value by value and refused with EOrvalis at the first bad one.
 */
#include "platform/RelatorioGrafico.h"

#include "foundation/BiblioDigitos.h"
#include "foundation/Erros.h"
#include "platform/CodigoBarras.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

// Relies on m_paginas holding at least one page: the constructor adds the first and
// RemovePaginaVaziaFinal leaves one standing, so last() is valid here and in the other builders.
void TRelatorioGrafico::Texto(double x, double y, const QString& texto, const QString& fonte, double tamanho,
                              bool negrito) {
    TItemGrafico i;
    i.Tipo = TItemGrafico::TTipo::Texto;
    i.X = x;
    i.Y = y;
    i.Texto = texto;
    i.Fonte = fonte;
    i.Tamanho = tamanho;
    i.Negrito = negrito;
    m_paginas.last().append(i);
}

void TRelatorioGrafico::Linha(double x1, double y1, double x2, double y2) {
    TItemGrafico i;
    i.Tipo = TItemGrafico::TTipo::Linha;
    i.X = x1;
    i.Y = y1;
    i.X2 = x2;
    i.Y2 = y2;
    m_paginas.last().append(i);
}

// The bar pattern is worked out now, not at drawing time, so a code that PadraoEAN13 refuses
// throws before anything is added to the page.
void TRelatorioGrafico::EAN13(double x, double y, const QString& codigo, double altura, double larguraModulo,
                              bool mostraDigitos) {
    TItemGrafico i;
    i.Tipo = TItemGrafico::TTipo::Barras;
    i.X = x;
    i.Y = y;
    i.Padrao = PadraoEAN13(codigo);
    i.Altura = altura;
    i.LarguraModulo = larguraModulo;
    if (mostraDigitos) {
        const QString c = codigo.trimmed();
        // Twelve digits are a code without its check digit, which is computed here so that the
        // caption shows all thirteen; any other length is shown as given.
        i.Texto = c.size() == 12 ? c + DigitoEAN13(c) : c;
    }
    m_paginas.last().append(i);
}

// Leaves Texto empty, which the outputs take as "no caption under the bars".
void TRelatorioGrafico::Code128(double x, double y, const QString& texto, double altura, double larguraModulo) {
    TItemGrafico i;
    i.Tipo = TItemGrafico::TTipo::Barras;
    i.X = x;
    i.Y = y;
    i.Padrao = PadraoCode128(texto);
    i.Altura = altura;
    i.LarguraModulo = larguraModulo;
    m_paginas.last().append(i);
}

// The size test keeps the first page even when it is empty; without it an empty report would lose
// the page that last() needs.
void TRelatorioGrafico::RemovePaginaVaziaFinal() {
    if (m_paginas.size() > 1 && m_paginas.last().isEmpty()) m_paginas.removeLast();
}

int TRelatorioGrafico::TotalItens() const {
    int n = 0;
    for (const auto& p : m_paginas) n += p.size();
    return n;
}

namespace {
// The size is set in pixels, not points, so that the result depends on the scale passed in and not
// on the device's own idea of its resolution. At 1200 dpi a centimetre has 472.44 pixels, so 10 pt
// gives 10 * 2.54 / 72 * 472.44 = 166.7, rounded to 167. The floor of 1 is there because Qt
// rejects a pixel size of zero, which tiny text at a small zoom would round to.
QFont FonteItem(const TItemGrafico& i, double pontosPorCm) {
    QFont f(i.Fonte);
    f.setStyleHint(i.Fonte.contains(QLatin1String("Courier"), Qt::CaseInsensitive) ? QFont::Monospace : QFont::SansSerif);
    // Points to device pixels: 1 pt = 2.54 / 72 cm.
    f.setPixelSize(qMax(1, qRound(i.Tamanho * 2.54 / 72.0 * pontosPorCm)));
    f.setBold(i.Negrito);
    return f;
}
}  // namespace

// A page number outside the report draws nothing. The painter's pen and font are changed on the
// way, so its state is saved first and restored at the end for the caller.
void DesenhaPagina(QPainter& p, const TRelatorioGrafico& rel, int pagina, double k) {
    if (pagina < 0 || pagina >= rel.NumPaginas()) return;
    p.save();
    // Lines are 0.02 cm thick, about 2.4 pixels at 300 dpi, and never thinner than one pixel, so
    // they stay visible at small scales.
    p.setPen(QPen(Qt::black, qMax(1.0, k * 0.02)));
    for (const TItemGrafico& i : rel.Pagina(pagina)) {
        switch (i.Tipo) {
        case TItemGrafico::TTipo::Texto:
            p.setFont(FonteItem(i, k));
            // drawText with a point takes it as the left end of the baseline, which is the meaning
            // Y has for a text item.
            p.drawText(QPointF(i.X * k, i.Y * k), i.Texto);
            break;
        case TItemGrafico::TTipo::Linha:
            p.drawLine(QPointF(i.X * k, i.Y * k), QPointF(i.X2 * k, i.Y2 * k));
            break;
        case TItemGrafico::TTipo::Barras: {
            const double m = i.LarguraModulo * k;
            int inicio = -1;
            // Neighbouring '1' modules are joined into one rectangle, so no seam can show inside a
            // wide bar when a module is a fraction of a pixel. The loop runs one step past the end
            // to close a bar that reaches the last module: for "1101" it draws modules 0 to 1 when
            // j is 2, and module 3 when j is 4.
            for (int j = 0; j <= i.Padrao.size(); ++j) {
                const bool barra = j < i.Padrao.size() && i.Padrao[j] == '1';
                if (barra && inicio < 0) inicio = j;
                if (!barra && inicio >= 0) {
                    p.fillRect(QRectF(i.X * k + inicio * m, i.Y * k, (j - inicio) * m, i.Altura * k), Qt::black);
                    inicio = -1;
                }
            }
            if (!i.Texto.isEmpty()) {
                // Works on a copy because the item belongs to the report; a bar code's own font
                // and size are ignored in favour of a fixed 7 pt caption.
                TItemGrafico t = i;
                t.Fonte = QStringLiteral("Arial");
                t.Tamanho = 7;
                p.setFont(FonteItem(t, k));
                // The caption is centred on the full width of the pattern, in a band 0.4 cm high
                // just below the bars.
                const QRectF caixa(i.X * k, (i.Y + i.Altura) * k, i.Padrao.size() * m, 0.4 * k);
                p.drawText(caixa, Qt::AlignHCenter | Qt::AlignTop, i.Texto);
            }
            break;
        }
        }
    }
    p.restore();
}

QString ExtensaoFormato(TFormatoArquivo f) {
    switch (f) {
    case TFormatoArquivo::PDF: return QStringLiteral(".pdf");
    case TFormatoArquivo::HTML: return QStringLiteral(".html");
    case TFormatoArquivo::PRN: return QStringLiteral(".prn");
    }
    // Reached only by a value outside the enumeration; the switch has no default, so a compiler
    // can warn when a new format is not handled here.
    return {};
}

QString NomeFormato(TFormatoArquivo f) {
    switch (f) {
    case TFormatoArquivo::PDF: return QStringLiteral("Adobe Acrobat (PDF)");
    case TFormatoArquivo::HTML: return QStringLiteral("Página da Web (HTML)");
    case TFormatoArquivo::PRN: return QStringLiteral("Saída nativa da impressora (PRN)");
    }
    return {};
}

// An empty name stays empty instead of becoming a bare ".pdf", so the caller can still see that
// nothing was typed. An extension already there is kept even if it belongs to another format:
// "dados.txt" is left alone, while "pasta.v1/rel" becomes "pasta.v1/rel.pdf".
QString CompletaNomeArquivo(const QString& nome, TFormatoArquivo formato) {
    const QString n = nome.trimmed();
    if (n.isEmpty()) return n;
    // Only the file's own name counts: a point in a folder name is no extension.
    return QFileInfo(n).fileName().contains('.') ? n : n + ExtensaoFormato(formato);
}

// Looks at what follows the last point, in either case, so "a.b.PDF" is PDF. Nothing is assumed
// for an unknown or missing extension.
std::optional<TFormatoArquivo> FormatoDoArquivo(const QString& arquivo) {
    const QString suf = QFileInfo(arquivo).suffix().toLower();
    if (suf == QLatin1String("pdf")) return TFormatoArquivo::PDF;
    if (suf == QLatin1String("html") || suf == QLatin1String("htm")) return TFormatoArquivo::HTML;
    if (suf == QLatin1String("prn")) return TFormatoArquivo::PRN;
    return std::nullopt;
}

// Each part is "n", "n-" or "n-m", with blanks allowed around the numbers. With total 10,
// "1-3,5,8-" gives 1, 2, 3, 5, 8, 9, 10. One malformed part refuses the whole text, while a
// well-formed part outside the report, such as "12", or a reversed one, such as "5-2", just adds
// nothing. The answer can therefore be an empty list, which differs from nullopt; the writers read
// an empty list as all pages, so a caller has to tell the cases apart.
std::optional<QList<int>> PaginasSelecionadas(const QString& selecao, int total) {
    static const QRegularExpression parte(QStringLiteral("^\\s*(\\d+)\\s*(-\\s*(\\d*))?\\s*$"));
    QList<int> r;
    QSet<int> vistas;
    // Empty parts are skipped, so "1,,2" is accepted, but a text with no parts at all is not a
    // selection.
    const QStringList partes = selecao.split(',', Qt::SkipEmptyParts);
    if (partes.isEmpty()) return std::nullopt;
    for (const QString& s : partes) {
        const auto m = parte.match(s);
        if (!m.hasMatch()) return std::nullopt;
        const int de = m.captured(1).toInt();
        // Group 2 is the dash with whatever follows it, and group 3 the number after it. No group
        // 2 means a single page; group 2 without group 3 is an open range, as in "8-", and ends at
        // total.
        const int ate = m.captured(2).isEmpty() ? de : (m.captured(3).isEmpty() ? total : m.captured(3).toInt());
        for (int pg = qMax(1, de); pg <= qMin(ate, total); ++pg)
            if (!vistas.contains(pg)) {
                vistas.insert(pg);
                r << pg;
            }
    }
    return r;
}

// A start below 1 is raised to 1, and a start beyond the end gives an empty list.
QList<int> FaixaPaginas(int de, int ate, int total) {
    QList<int> r;
    for (int pg = qMax(1, de); pg <= qMin(ate, total); ++pg) r << pg;
    return r;
}

QString TextoStatus(const QString& modelo, int pagina) {
    QString t = modelo;
    return t.replace(QLatin1String("%p"), QString::number(pagina));
}

namespace {
// An empty request means the whole report. Otherwise numbers outside the report are dropped, and
// order and repeats are kept as asked. A request in which no page exists gives an empty result,
// not the whole report.
QList<int> PaginasDe(const TRelatorioGrafico& rel, const QList<int>& paginas) {
    if (!paginas.isEmpty()) {
        QList<int> r;
        for (int pg : paginas)
            if (pg >= 1 && pg <= rel.NumPaginas()) r << pg;
        return r;
    }
    return FaixaPaginas(1, rel.NumPaginas(), rel.NumPaginas());
}
}  // namespace

// Writes beside the target under a ".tmp" name and moves it into place once complete, so a failure
// while drawing does not touch an existing file.
void GravaPdf(const TRelatorioGrafico& rel, const QString& arquivo, const QList<int>& paginas) {
    const QString temporario = arquivo + QStringLiteral(".tmp");
    {
        // The inner block destroys the writer, and so closes the file, before the rename below.
        QPdfWriter pdf(temporario);
        pdf.setResolution(1200);
        pdf.setTitle(rel.Titulo);
        pdf.setCreator(QStringLiteral("Orvalis"));
        // Sheet measures go from centimetres to millimetres. Margins are zero because item
        // positions count from the sheet's corner; a margin would shift them all.
        pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(rel.LarguraCm * 10, rel.AlturaCm * 10), QPageSize::Millimeter),
                                      QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter p;
        if (!p.begin(&pdf)) throw EOrvalis(QStringLiteral("Não foi possível gravar o arquivo %1!").arg(arquivo));
        // Device pixels per centimetre; it must match the resolution set above or the page would
        // come out at the wrong scale.
        const double k = 1200 / 2.54;
        bool primeira = true;
        for (int pg : PaginasDe(rel, paginas)) {
            // The writer already starts on a page, so a new one is asked for only before the
            // second and later pages; otherwise the PDF would open with a blank sheet.
            if (!primeira) pdf.newPage();
            primeira = false;
            DesenhaPagina(p, rel, pg - 1, k);
        }
        p.end();
    }
    // QFile::rename does not overwrite, so an existing target has to go first.
    QFile::remove(arquivo);
    if (!QFile::rename(temporario, arquivo)) {
        QFile::remove(temporario);
        throw EOrvalis(QStringLiteral("Não foi possível gravar o arquivo %1!").arg(arquivo));
    }
}

// Builds the whole document in memory, one positioned box per page and per item. Title, fonts and
// texts are HTML-escaped, so a "<" or "&" in a product name shows as typed.
void GravaHtml(const TRelatorioGrafico& rel, const QString& arquivo, const QList<int>& paginas) {
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n"
                        "<style>.pg{position:relative;width:%2cm;height:%3cm;border:1px solid #ccc;margin:0 0 1cm 0;"
                        "page-break-after:always;overflow:hidden}.t{position:absolute;white-space:pre}"
                        ".b{position:absolute;background:#000}</style></head><body>\n")
             .arg(rel.Titulo.toHtmlEscaped())
             .arg(rel.LarguraCm, 0, 'f', 2)
             .arg(rel.AlturaCm, 0, 'f', 2);
    for (int pg : PaginasDe(rel, paginas)) {
        h += QStringLiteral("<div class=\"pg\">\n");
        for (const TItemGrafico& i : rel.Pagina(pg - 1)) {
            if (i.Tipo == TItemGrafico::TTipo::Texto) {
                // HTML places a box by its top while Y is the baseline, so the box is raised by
                // 0.8 of the type size as an estimate of the ascent. For 10 pt at Y = 1.0 the size
                // is 0.353 cm and the top becomes 0.718 cm.
                const double alto = i.Tamanho * 2.54 / 72.0;
                h += QStringLiteral("<div class=\"t\" style=\"left:%1cm;top:%2cm;font:%3 %4pt '%5'\">%6</div>\n")
                         .arg(i.X, 0, 'f', 3)
                         .arg(i.Y - alto * 0.8, 0, 'f', 3)
                         .arg(i.Negrito ? QStringLiteral("bold") : QStringLiteral("normal"))
                         .arg(i.Tamanho, 0, 'f', 1)
                         .arg(i.Fonte.toHtmlEscaped(), i.Texto.toHtmlEscaped());
            } else if (i.Tipo == TItemGrafico::TTipo::Linha) {
                // A line is a black box from its smaller coordinates, which lets the ends come in
                // either order. The 0.02 floor gives a horizontal or vertical line its thickness,
                // since one of its differences is zero.
                h += QStringLiteral("<div class=\"b\" style=\"left:%1cm;top:%2cm;width:%3cm;height:%4cm\"></div>\n")
                         .arg(qMin(i.X, i.X2), 0, 'f', 3)
                         .arg(qMin(i.Y, i.Y2), 0, 'f', 3)
                         .arg(qMax(0.02, qAbs(i.X2 - i.X)), 0, 'f', 3)
                         .arg(qMax(0.02, qAbs(i.Y2 - i.Y)), 0, 'f', 3);
            } else {
                // Each '1' module gets its own box at X plus j modules; unlike DesenhaPagina,
                // neighbours are not joined.
                for (int j = 0; j < i.Padrao.size(); ++j)
                    if (i.Padrao[j] == '1')
                        h += QStringLiteral("<div class=\"b\" style=\"left:%1cm;top:%2cm;width:%3cm;height:%4cm\"></div>\n")
                                 .arg(i.X + j * i.LarguraModulo, 0, 'f', 3)
                                 .arg(i.Y, 0, 'f', 3)
                                 .arg(i.LarguraModulo, 0, 'f', 3)
                                 .arg(i.Altura, 0, 'f', 3);
                if (!i.Texto.isEmpty())
                    h += QStringLiteral("<div class=\"t\" style=\"left:%1cm;top:%2cm;font:7pt Arial\">%3</div>\n")
                             .arg(i.X, 0, 'f', 3)
                             .arg(i.Y + i.Altura, 0, 'f', 3)
                             .arg(i.Texto.toHtmlEscaped());
            }
        }
        h += QStringLiteral("</div>\n");
    }
    h += QStringLiteral("</body></html>\n");
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed open
    // or write leaves the old file as it was.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(h.toUtf8()) < 0 || !f.commit())
        throw EOrvalis(QStringLiteral("Não foi possível gravar o arquivo %1!").arg(arquivo));
}

// Each page is drawn in memory and sent as one-bit rows, so the printer needs no fonts of its own.
// An A4 sheet at 300 dpi is 2480 by 3508 dots, and a row takes 310 bytes.
QByteArray SaidaNativa(const TRelatorioGrafico& rel, const QList<int>& paginas, int dpi) {
    const QByteArray esc(1, '\x1b');
    const int largura = int(std::lround(rel.LarguraCm / 2.54 * dpi));
    const int altura = int(std::lround(rel.AlturaCm / 2.54 * dpi));
    // Reset, no top margin or perforation skip, raster resolution; then per page: the cursor at the
    // sheet's corner, the page's rows (blank runs skipped by a vertical offset), a form feed.
    QByteArray b = esc + "E" + esc + "&l0E" + esc + "&l0L" + esc + "*t" + QByteArray::number(dpi) + "R";
    for (int pg : PaginasDe(rel, paginas)) {
        QImage img(largura, altura, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            // The painter has to be finished before the image is converted, hence the block.
            QPainter p(&img);
            DesenhaPagina(p, rel, pg - 1, dpi / 2.54);
        }
        // A plain threshold turns each pixel fully black or white; a diffusing dither would
        // scatter dots along the edges of bars and letters.
        const QImage mono = img.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither | Qt::MonoOnly);
        // In Format_Mono the colour table decides which bit is black.
        const bool umEhPreto = mono.colorTable().size() > 1 && qGray(mono.colorTable().at(1)) < 128;
        // The raster width is declared before raster mode starts, as PCL expects, and the start
        // takes the cursor just moved to the corner as its left edge.
        b += esc + "*p0x0Y" + esc + "*r" + QByteArray::number(largura) + "S" + esc + "*r1A";
        int brancas = 0;
        const int bytesLinha = (largura + 7) / 8;
        for (int y = 0; y < altura; ++y) {
            // Copies just the bytes that hold dots, since QImage pads its rows to a multiple of
            // four bytes. The copy can then be inverted and masked without touching the image.
            QByteArray linha(reinterpret_cast<const char*>(mono.constScanLine(y)), bytesLinha);
            // PCL prints 1 bits as black, so rows are inverted when the image uses 0 for black.
            if (!umEhPreto)
                for (char& c : linha) c = char(~c);
            // Bits past the page's width are padding, never ink.
            if (largura % 8) linha[bytesLinha - 1] = char(uchar(linha[bytesLinha - 1]) & uchar(0xFF << (8 - largura % 8)));
            // White bytes at the end of a row are not sent, because the printer fills a short row
            // with white up to the declared width.
            int n = bytesLinha;
            while (n > 0 && linha[n - 1] == 0) --n;
            // Blank rows are counted and sent as one skip before the next row with ink. Those at
            // the foot of the page are never sent, since the form feed ends the page anyway.
            if (n == 0) {
                ++brancas;
                continue;
            }
            if (brancas) b += esc + "*b" + QByteArray::number(brancas) + "Y";
            brancas = 0;
            b += esc + "*b" + QByteArray::number(n) + "W" + linha.left(n);
        }
        // Raster mode is closed before the form feed that ejects the sheet.
        b += esc + "*rB\f";
    }
    b += esc + "E";
    return b;
}

// Uses the default resolution of SaidaNativa; the file replaces the target only on commit().
void GravaPrn(const TRelatorioGrafico& rel, const QString& arquivo, const QList<int>& paginas) {
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(SaidaNativa(rel, paginas)) < 0 || !f.commit())
        throw EOrvalis(QStringLiteral("Não foi possível gravar o arquivo %1!").arg(arquivo));
}

// Only picks the writer; an EOrvalis from it goes on to the caller. Snapshots are not among these
// formats and have their own function.
void GravaArquivo(const TRelatorioGrafico& rel, const QString& arquivo, TFormatoArquivo formato,
                  const QList<int>& paginas) {
    switch (formato) {
    case TFormatoArquivo::PDF: GravaPdf(rel, arquivo, paginas); break;
    case TFormatoArquivo::HTML: GravaHtml(rel, arquivo, paginas); break;
    case TFormatoArquivo::PRN: GravaPrn(rel, arquivo, paginas); break;
    }
}

// Letters work in either case. Digits, the point, Enter and Backspace pass through because the
// page and zoom edits need them; whatever is left is swallowed, so a stray key does not reach
// those edits.
TAcaoPreview AcaoCaracterePreview(QChar c) {
    switch (c.toLower().unicode()) {
    case 'x': return TAcaoPreview::Sair;
    case ' ': return TAcaoPreview::AlternaAjuste;
    case '+': return TAcaoPreview::AumentaZoom;
    case '-': return TAcaoPreview::DiminuiZoom;
    case 'b': return TAcaoPreview::PrimeiraPagina;
    case 'e': return TAcaoPreview::UltimaPagina;
    case 'f': return TAcaoPreview::PaginaInteira;
    case 'w': return TAcaoPreview::LarguraPagina;
    case 'n': return TAcaoPreview::ProximaPagina;
    case 'p': return TAcaoPreview::PaginaAnterior;
    default: break;
    }
    if (c == QChar(27)) return TAcaoPreview::Sair;
    if (c.isDigit() || c == '.' || c == '\r' || c == '\n' || c == '\b') return TAcaoPreview::Passa;
    return TAcaoPreview::Engole;
}

// ---- Snapshots ------------------------------------------------------------------------------
namespace {
// Written into each snapshot and compared on reading, so changing this text or the version below
// makes existing files unreadable.
const char* const kFormatoInstantaneo = "orvalis-relatorio";
const int kVersaoInstantaneo = 1;
// Limits applied when reading, so that a damaged or oversized file is refused before it can use up
// memory.
const qint64 kTamanhoMaximoInstantaneo = 64LL * 1024 * 1024;
const int kMaximoPaginas = 100000;
const qint64 kMaximoItens = 5000000;
const int kMaximoTexto = 10000;
const double kMaximoMedida = 1000;   // cm: far beyond any sheet, still a sane number

// These words are stored in the file and must match the ones TLeitorInstantaneo::Item compares
// with.
QString TipoItem(TItemGrafico::TTipo t) {
    switch (t) {
    case TItemGrafico::TTipo::Texto: return QStringLiteral("texto");
    case TItemGrafico::TTipo::Linha: return QStringLiteral("linha");
    case TItemGrafico::TTipo::Barras: return QStringLiteral("barras");
    }
    return QString();
}

// Never returns, which lets the checks below go straight on to use the value they have just
// tested. The message carries the file's name without its folder.
[[noreturn]] void Invalido(const QString& arquivo, const QString& motivo) {
    throw EOrvalis(QStringLiteral("O arquivo %1 não é um relatório válido: %2").arg(QFileInfo(arquivo).fileName(), motivo));
}

// A reader that checks every value it hands out; the first bad one refuses the whole file.
class TLeitorInstantaneo {
public:
    explicit TLeitorInstantaneo(const QString& arquivo) : m_arquivo(arquivo) {}
    // A missing key yields an undefined value and fails the same type test as a wrong type. Both
    // limits are allowed values, and NaN needs the isfinite test because it compares false with
    // either limit.
    double Medida(const QJsonObject& o, const char* chave, double minimo, double maximo) const {
        const QJsonValue v = o.value(QLatin1String(chave));
        if (!v.isDouble()) Invalido(m_arquivo, QStringLiteral("valor ausente (%1)").arg(QLatin1String(chave)));
        const double d = v.toDouble();
        if (!std::isfinite(d) || d < minimo || d > maximo)
            Invalido(m_arquivo, QStringLiteral("valor fora dos limites (%1)").arg(QLatin1String(chave)));
        return d;
    }
    // An optional text may be absent and then reads as empty, but if the key is present it must
    // hold a string, even when optional.
    QString Texto(const QJsonObject& o, const char* chave, int maximo, bool obrigatorio = false) const {
        const QJsonValue v = o.value(QLatin1String(chave));
        if (v.isUndefined() && !obrigatorio) return QString();
        if (!v.isString()) Invalido(m_arquivo, QStringLiteral("texto ausente (%1)").arg(QLatin1String(chave)));
        const QString t = v.toString();
        if (t.size() > maximo) Invalido(m_arquivo, QStringLiteral("texto longo demais (%1)").arg(QLatin1String(chave)));
        return t;
    }
    // Reads the kind, then only the fields that kind uses; the others keep the defaults of
    // TItemGrafico.
    TItemGrafico Item(const QJsonValue& v) const {
        if (!v.isObject()) Invalido(m_arquivo, QStringLiteral("item inválido"));
        const QJsonObject o = v.toObject();
        TItemGrafico i;
        // A missing or non-string kind becomes an empty text here and ends in the unknown-kind
        // refusal below.
        const QString tipo = o.value(QLatin1String("tipo")).toString();
        i.X = Medida(o, "x", -kMaximoMedida, kMaximoMedida);
        i.Y = Medida(o, "y", -kMaximoMedida, kMaximoMedida);
        if (tipo == QLatin1String("texto")) {
            i.Tipo = TItemGrafico::TTipo::Texto;
            i.Texto = Texto(o, "texto", kMaximoTexto, true);
            i.Fonte = Texto(o, "fonte", 100, true);
            i.Tamanho = Medida(o, "tamanho", 0.1, 500);
            // Unlike the measures, this one is lenient: absent or not a boolean means not bold.
            i.Negrito = o.value(QLatin1String("negrito")).toBool();
        } else if (tipo == QLatin1String("linha")) {
            i.Tipo = TItemGrafico::TTipo::Linha;
            i.X2 = Medida(o, "x2", -kMaximoMedida, kMaximoMedida);
            i.Y2 = Medida(o, "y2", -kMaximoMedida, kMaximoMedida);
        } else if (tipo == QLatin1String("barras")) {
            i.Tipo = TItemGrafico::TTipo::Barras;
            i.Padrao = Texto(o, "padrao", kMaximoTexto, true);
            // The drawing code takes anything but '1' as a space, so a foreign character would
            // silently alter the bar code; it is refused instead.
            for (QChar c : i.Padrao)
                if (c != QLatin1Char('0') && c != QLatin1Char('1')) Invalido(m_arquivo, QStringLiteral("barras inválidas"));
            i.Altura = Medida(o, "altura", 0, kMaximoMedida);
            i.LarguraModulo = Medida(o, "modulo", 0.0001, 10);
            i.Texto = Texto(o, "texto", 100);
        } else {
            Invalido(m_arquivo, QStringLiteral("tipo de item desconhecido"));
        }
        return i;
    }

private:
    QString m_arquivo;
};

// The bytes of a regular file, read whole. Opened without blocking and checked on the open
// descriptor, so a pipe or device put in the file's place between a check and the open is refused
// instead of read or waited on.
QByteArray LeArquivoRegular(const QString& arquivo) {
    const QByteArray nome = QFile::encodeName(arquivo);
    if (nome.isEmpty()) throw EOrvalis(QStringLiteral("Informe o arquivo!"));
    const int fd = ::open(nome.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw EOrvalis(QStringLiteral("Não foi possível abrir o arquivo %1!").arg(arquivo));
    QFile f;
    struct stat st {};
    // The descriptor belongs to this function until QFile takes it over, so each refusal up to
    // that point closes it before throwing.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        Invalido(arquivo, QStringLiteral("não é um arquivo comum"));
    }
    if (st.st_size > kTamanhoMaximoInstantaneo) {
        ::close(fd);
        Invalido(arquivo, QStringLiteral("tamanho acima do limite"));
    }
    // With AutoCloseHandle the QFile owns the descriptor once this succeeds and closes it on every
    // way out, including the exception below.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw EOrvalis(QStringLiteral("Não foi possível abrir o arquivo %1!").arg(arquivo));
    }
    // A file that grows while being read is cut at the limit and then refused below.
    const QByteArray dados = f.read(kTamanhoMaximoInstantaneo + 1);
    if (dados.size() > kTamanhoMaximoInstantaneo) Invalido(arquivo, QStringLiteral("tamanho acima do limite"));
    return dados;
}
}  // namespace

QString ExtensaoInstantaneo() { return QStringLiteral(".ndr"); }
QString NomeInstantaneo() { return QStringLiteral("Instantâneo do relatório (NDR)"); }

// Stores items exactly as placed, with bar codes as finished patterns, so reading back needs no
// new encoding. Page numbers are not stored: pages 3 and 5 of a report become pages 1 and 2 of the
// snapshot.
void GravaInstantaneo(const TRelatorioGrafico& rel, const QString& arquivo, const QList<int>& escolhidas) {
    QString nome = arquivo.trimmed();
    if (nome.isEmpty()) throw EOrvalis(QStringLiteral("Informe o arquivo!"));
    if (!QFileInfo(nome).fileName().contains(QLatin1Char('.'))) nome += ExtensaoInstantaneo();
    QJsonArray paginas;
    for (int pg : PaginasDe(rel, escolhidas)) {
        QJsonArray itens;
        for (const TItemGrafico& i : rel.Pagina(pg - 1)) {
            QJsonObject o{{QStringLiteral("tipo"), TipoItem(i.Tipo)}, {QStringLiteral("x"), i.X}, {QStringLiteral("y"), i.Y}};
            switch (i.Tipo) {
            case TItemGrafico::TTipo::Texto:
                o.insert(QStringLiteral("texto"), i.Texto);
                o.insert(QStringLiteral("fonte"), i.Fonte);
                o.insert(QStringLiteral("tamanho"), i.Tamanho);
                o.insert(QStringLiteral("negrito"), i.Negrito);
                break;
            case TItemGrafico::TTipo::Linha:
                o.insert(QStringLiteral("x2"), i.X2);
                o.insert(QStringLiteral("y2"), i.Y2);
                break;
            case TItemGrafico::TTipo::Barras:
                o.insert(QStringLiteral("padrao"), i.Padrao);
                o.insert(QStringLiteral("altura"), i.Altura);
                o.insert(QStringLiteral("modulo"), i.LarguraModulo);
                // Written only when there is a caption; the reader takes its absence as an empty
                // text.
                if (!i.Texto.isEmpty()) o.insert(QStringLiteral("texto"), i.Texto);
                break;
            }
            itens.append(o);
        }
        paginas.append(itens);
    }
    const QJsonObject doc{{QStringLiteral("formato"), QLatin1String(kFormatoInstantaneo)},
                          {QStringLiteral("versao"), kVersaoInstantaneo},
                          {QStringLiteral("titulo"), rel.Titulo},
                          {QStringLiteral("largura"), rel.LarguraCm},
                          {QStringLiteral("altura"), rel.AlturaCm},
                          {QStringLiteral("paginas"), paginas}};
    QSaveFile f(nome);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(doc).toJson(QJsonDocument::Compact)) < 0 || !f.commit())
        throw EOrvalis(QStringLiteral("Não foi possível gravar o arquivo %1!").arg(nome));
}

// Checks run from the outside in: file, JSON, format and version, sheet, then pages and items. The
// report is a local object, so a refusal at any depth leaves the caller with nothing half read.
TRelatorioGrafico LeInstantaneo(const QString& arquivo) {
    const QByteArray dados = LeArquivoRegular(arquivo);
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(dados, &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isObject()) Invalido(arquivo, QStringLiteral("conteúdo ilegível"));
    const QJsonObject o = doc.object();
    if (o.value(QLatin1String("formato")).toString() != QLatin1String(kFormatoInstantaneo))
        Invalido(arquivo, QStringLiteral("formato desconhecido"));
    // A missing or non-numeric version reads as 0 and is refused too.
    if (o.value(QLatin1String("versao")).toInt() != kVersaoInstantaneo) Invalido(arquivo, QStringLiteral("versão desconhecida"));
    const TLeitorInstantaneo l(arquivo);
    TRelatorioGrafico rel;
    rel.Titulo = l.Texto(o, "titulo", 200);
    rel.LarguraCm = l.Medida(o, "largura", 0.1, kMaximoMedida);
    rel.AlturaCm = l.Medida(o, "altura", 0.1, kMaximoMedida);
    const QJsonValue pv = o.value(QLatin1String("paginas"));
    if (!pv.isArray()) Invalido(arquivo, QStringLiteral("páginas ausentes"));
    const QJsonArray paginas = pv.toArray();
    if (paginas.isEmpty() || paginas.size() > kMaximoPaginas) Invalido(arquivo, QStringLiteral("número de páginas inválido"));
    qint64 total = 0;
    for (int p = 0; p < paginas.size(); ++p) {
        if (!paginas[p].isArray()) Invalido(arquivo, QStringLiteral("página inválida"));
        const QJsonArray itens = paginas[p].toArray();
        // The running total is tested before this page's items are built, so a page that breaks
        // the limit is refused without converting any of them.
        total += itens.size();
        if (total > kMaximoItens) Invalido(arquivo, QStringLiteral("itens demais"));
        // A new report already has its first page, so pages are added from the second on;
        // otherwise the result would begin with a blank one. Acrescenta then fills the page just
        // added.
        if (p > 0) rel.NovaPagina();
        for (const QJsonValue& v : itens) rel.Acrescenta(l.Item(v));
    }
    return rel;
}

}  // namespace orv
