/*
 * Collects a report as texts placed on pages and, at the end, previews or prints it. Abre creates
 * the document and claims the one open job, Poe and NovaPagina fill it, and Fecha or Aborta
 * releases the claim. Fecha hands the document to a preview or to ImprimeDocumento, which sends
 * dot-matrix printers raw Epson bytes through CUPS and leaves the rest to a registered graphic
 * handler. The texts become cells only when a page is rendered, for the plain text, the search or
 * the Epson bytes. Grava and Le store and restore the document, and must agree field by field.
 */
#include "platform/ImpressoraTexto.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>
#include <cups/cups.h>

namespace orv {

namespace {

// This handler and the two below live inside functions, so each exists by its first use, even when
// registered during another file's static initialisation.
TVisualizador& Visualizador() {
    static TVisualizador v;
    return v;
}
TImpressaoGrafica& ImpressaoGrafica() {
    static TImpressaoGrafica f;
    return f;
}
TAbreAcompanhamento& AbreAcompanhamento() {
    static TAbreAcompanhamento f;
    return f;
}
// The job now open in the process, or null. Abre sets it and refuses a second job; Fecha and
// Aborta clear it only when it points to themselves.
const TImpressoraTexto* g_jobAberto = nullptr;

QByteArray B(std::initializer_list<int> v) {
    QByteArray r;
    for (int c : v) r.append(char(c));
    return r;
}

// One character as the printer's 7-bit set: accents transliterated, anything else '?'.
char CaractereEpson(QChar c) {
    if (c.unicode() >= 32 && c.unicode() < 127) return char(c.unicode());
    QString t = RemoveAcentos(QString(c));
    if (t.at(0).unicode() < 127 && t.at(0).unicode() >= 32) return char(t.at(0).unicode());
    // For a letter RemoveAcentos left as it was: decomposition puts the base letter first and its
    // marks after. One byte always comes out per character, so columns keep their places.
    const QString d = t.normalized(QString::NormalizationForm_D);
    if (!d.isEmpty() && d.at(0).unicode() >= 32 && d.at(0).unicode() < 127) return char(d.at(0).unicode());
    return '?';
}

QByteArray Liga(TEstilos e) {
    QByteArray r;
    if (e & Snegrito) r += Epson::Negrito();
    if (e & Sitalico) r += Epson::Italico();
    if (e & Ssublinhado) r += Epson::Sublinhado();
    if (e & Sexpandido) r += Epson::Expandido();
    if (e & Scomprimido) r += B({15});
    return r;
}
// Each code here must undo its partner in Liga, as BytesEpson relies on the pair to change only
// the styles that differ.
QByteArray Desliga(TEstilos e) {
    QByteArray r;
    if (e & Snegrito) r += B({27, 70});
    if (e & Sitalico) r += B({27, 53});
    if (e & Ssublinhado) r += B({27, 45, 48});
    if (e & Sexpandido) r += B({20});
    if (e & Scomprimido) r += B({18});
    return r;
}

const quint32 kMagico = 0x4F524950;  // "ORIP"
const char kCabecalhoArquivo[] = "ORVALIS-IMPRESSAO\n";
// Le accepts this number alone, so a change in the fields Grava writes needs a new one.
const qint32 kVersaoArquivo = 1;

}  // namespace

// ---- Epson sequences ------------------------------------------------------------------------------
namespace Epson {
QByteArray AvancaOitavos() { return B({27, 48}); }
QByteArray AvancaSextos() { return B({27, 50}); }
QByteArray SaltoPagina() { return B({12}); }
// The count travels in a single byte; BytesEpson limits it to 1 to 127.
QByteArray TamanhoPagina(int linhas) { return B({27, 67, linhas}); }
QByteArray Negrito() { return B({27, 69}); }
QByteArray Italico() { return B({27, 52}); }
QByteArray Sublinhado() { return B({27, 45, 49}); }
QByteArray Expandido() { return B({27, 14}); }
QByteArray Normal10() { return B({18, 27, 80}); }
QByteArray Comprimir12() { return B({18, 27, 77}); }
QByteArray Comprimir17() { return B({27, 80, 27, 15}); }
QByteArray Comprimir20() { return B({27, 77, 27, 15}); }
// Returns to 10 cpi and switches off each style Liga can turn on, while line spacing and page
// length stay as the job set them.
QByteArray Reset() { return B({27, 80, 18, 20, 27, 53, 27, 70, 27, 45, 48}); }
QByteArray Inicializar() { return B({27, 64}); }
}  // namespace Epson

// ---- Document -------------------------------------------------------------------------------------
QVector<QVector<TCelulaTexto>> TDocumentoTexto::GradePagina(int i) const {
    ++m_renderizadas;
    // At least one cell even with a zero size, and an index out of range gives a blank page rather
    // than an error.
    const int L = qMax(1, Config.TamanhoQteLinhas), W = qMax(1, Config.TamanhoQteColunas);
    QVector<QVector<TCelulaTexto>> g(L, QVector<TCelulaTexto>(W));
    if (i < 0 || i >= Paginas.size()) return g;
    // Texts go down in the order they were placed, so where two overlap the later one replaces
    // both character and style; nothing is merged.
    for (const TTextoPosicionado& t : Paginas.at(i)) {
        // Poe refuses such lines, but a document read from a file may hold them.
        if (t.Linha < 1 || t.Linha > L) continue;
        QVector<TCelulaTexto>& linha = g[t.Linha - 1];
        const int col = t.Coluna - 1;
        auto poe = [&](int c, QChar ch, bool continuacao) {
            // Checked cell by cell, so a text starting left of column 1 loses only the part
            // outside the page.
            if (c < 0 || c >= W) return;
            linha[c].Caractere = (ch == QLatin1Char('\r') || ch == QLatin1Char('\n') || ch == QLatin1Char('\f'))
                                     ? QLatin1Char(' ') : ch;
            linha[c].Estilos = t.Estilos;
            linha[c].Continuacao = continuacao;
        };
        // With 80 columns, a wide text at column 77 has 4 cells left and so keeps 2 characters:
        // they take cells 77 and 78, and cells 79 and 80 are marked as covered.
        if (t.Estilos & Sexpandido) {
            // Printed twice as wide: the characters, then as many cells that the wide print covers.
            const int n = int(qMin<qsizetype>(t.Texto.size(), qMax(0, (W - col) / 2)));
            for (int k = 0; k < n; ++k) poe(col + k, t.Texto.at(k), false);
            for (int k = 0; k < n; ++k) poe(col + n + k, QLatin1Char(' '), true);
        } else {
            for (int k = 0; k < t.Texto.size() && col + k < W; ++k) poe(col + k, t.Texto.at(k), false);
        }
    }
    return g;
}

namespace {
// The characters of a page into a buffer of L x W cells (blanks first): the same cells as
// GradePagina, without building the cell grid (tests and long reports render every page).
void PreenchePagina(const QVector<TTextoPosicionado>& pagina, int L, int W, QChar* buf) {
    // buf must hold L * W cells. It is blanked first, which lets TextoSimples use one buffer for
    // page after page.
    std::fill(buf, buf + qsizetype(L) * W, QLatin1Char(' '));
    for (const TTextoPosicionado& t : pagina) {
        if (t.Linha < 1 || t.Linha > L || t.Texto.isEmpty()) continue;
        QChar* d = buf + qsizetype(t.Linha - 1) * W;
        const int col = t.Coluna - 1;
        const bool expandido = t.Estilos & Sexpandido;
        // The same cut for wide text as in GradePagina; the two must change together or the text
        // and the printed page will differ.
        const int n = expandido ? int(qMin<qsizetype>(t.Texto.size(), qMax(0, (W - col) / 2))) : int(t.Texto.size());
        const QChar* o = t.Texto.constData();
        for (int k = 0; k < n; ++k) {
            const int c = col + k;
            if (c >= W) break;
            // Skips rather than stops, as later characters of the same text may still fall on the
            // page.
            if (c < 0) continue;
            const QChar ch = o[k];
            d[c] = (ch == QLatin1Char('\r') || ch == QLatin1Char('\n') || ch == QLatin1Char('\f')) ? QLatin1Char(' ') : ch;
        }
        if (expandido)
            for (int k = 0; k < n; ++k)
                if (col + n + k >= 0 && col + n + k < W) d[col + n + k] = QLatin1Char(' ');
    }
}

// Gives the length of the line without its trailing blanks, which is 0 for a blank line.
int FimSemBrancos(const QChar* linha, int W) {
    while (W > 0 && linha[W - 1] == QLatin1Char(' ')) --W;
    return W;
}
}  // namespace

QStringList TDocumentoTexto::LinhasPagina(int i) const {
    ++m_renderizadas;
    const int L = qMax(1, Config.TamanhoQteLinhas), W = qMax(1, Config.TamanhoQteColunas);
    QVector<QChar> buf(qsizetype(L) * W);
    PreenchePagina(i >= 0 && i < Paginas.size() ? Paginas.at(i) : QVector<TTextoPosicionado>(), L, W, buf.data());
    QStringList linhas;
    linhas.reserve(L);
    for (int l = 0; l < L; ++l) {
        const QChar* d = buf.constData() + qsizetype(l) * W;
        linhas << QString(d, FimSemBrancos(d, W));
    }
    return linhas;
}

QString TDocumentoTexto::TextoPagina(int i) const { return LinhasPagina(i).join(QLatin1Char('\n')); }

QString TDocumentoTexto::TextoSimples() const {
    const int L = qMax(1, Config.TamanhoQteLinhas), W = qMax(1, Config.TamanhoQteColunas);
    QVector<QChar> buf(qsizetype(L) * W);
    QString r;
    // Only a guess, lines about half full plus the line break; longer text just makes the string
    // grow.
    r.reserve(Paginas.size() * L * (W / 2 + 1));
    for (int i = 0; i < Paginas.size(); ++i) {
        ++m_renderizadas;
        PreenchePagina(Paginas.at(i), L, W, buf.data());
        for (int l = 0; l < L; ++l) {
            const QChar* d = buf.constData() + qsizetype(l) * W;
            r.append(d, FimSemBrancos(d, W));
            r += QLatin1Char('\n');
        }
        // The page's L lines are all written, blank ones too, and the form feed stands on a line
        // of its own after them.
        r += QStringLiteral("\f\n");
    }
    return r;
}

QByteArray TDocumentoTexto::BytesEpson() const {
    QByteArray r;
    // Must come first: the printer's initialisation would wipe the settings sent after it.
    r += Epson::Inicializar();
    r += Config.TamanhoQteLPP == TLinhasPorPolegada::Oito ? Epson::AvancaOitavos() : Epson::AvancaSextos();
    // The page length is counted in lines of the current spacing, so the spacing has to be set
    // before it.
    r += Epson::TamanhoPagina(qBound(1, Config.TamanhoQteLinhas, 127));
    switch (Config.FonteTamanhoPadrao) {
    // Five characters per inch is the 10 cpi pitch with double width switched on.
    case TFonteTamanho::S05cpp: r += Epson::Normal10() + B({27, 87, 49}); break;
    case TFonteTamanho::S10cpp: r += Epson::Normal10(); break;
    case TFonteTamanho::S12cpp: r += Epson::Comprimir12(); break;
    case TFonteTamanho::S17cpp: r += Epson::Comprimir17(); break;
    case TFonteTamanho::S20cpp: r += Epson::Comprimir20(); break;
    }
    for (int p = 0; p < Paginas.size(); ++p) {
        const auto g = GradePagina(p);
        // Last line with anything to print, or -1 for a blank page. Blank lines after it are not
        // sent, since the form feed goes to the next page anyway. A blank with a style counts, as
        // an underlined one is visible.
        int ultima = -1;
        for (int l = 0; l < g.size(); ++l)
            for (const TCelulaTexto& c : g.at(l))
                if (c.Caractere != QLatin1Char(' ') || c.Estilos != Snormal) {
                    ultima = l;
                    break;
                }
        for (int l = 0; l <= ultima; ++l) {
            const auto& linha = g.at(l);
            // Trailing plain blanks are dropped to shorten the line, but blanks with a style stay.
            int fim = linha.size();
            while (fim > 0 && linha.at(fim - 1).Caractere == QLatin1Char(' ') && linha.at(fim - 1).Estilos == Snormal) --fim;
            TEstilos atual = Snormal;
            for (int c = 0; c < fim; ++c) {
                const TCelulaTexto& cel = linha.at(c);
                // The wide character already takes two columns on paper; sending the covered cells
                // as well would push the rest of the line to the right.
                if (cel.Continuacao) continue;
                if (cel.Estilos != atual) {
                    // Only the difference is sent: going from bold to bold italic turns nothing
                    // off and then turns italic on.
                    r += Desliga(atual & ~cel.Estilos);
                    r += Liga(cel.Estilos & ~atual);
                    atual = cel.Estilos;
                }
                r += CaractereEpson(cel.Caractere);
            }
            // Ends the line with no style on, which is what the next line assumes when atual
            // starts at Snormal.
            r += Desliga(atual);
            r += "\r\n";
        }
        r += Epson::SaltoPagina();
    }
    r += Epson::Reset();
    return r;
}

bool TDocumentoTexto::Procura(const QString& texto, int& pagina, int& linha, int& coluna) const {
    // The three positions count from 0 and are both the starting point and the result; without a
    // match they keep their values. A match at the starting point counts, so the caller must step
    // coluna forward to find the next one. Text broken over two lines is not found.
    if (texto.isEmpty()) return false;
    for (int p = qMax(0, pagina); p < Paginas.size(); ++p) {
        const QStringList linhas = LinhasPagina(p);
        // The starting line and column apply only to the page given; later pages are searched from
        // the top.
        for (int l = (p == pagina ? qMax(0, linha) : 0); l < linhas.size(); ++l) {
            const int de = (p == pagina && l == linha) ? qMax(0, coluna) : 0;
            const int c = linhas.at(l).indexOf(texto, de, Qt::CaseInsensitive);
            if (c >= 0) {
                pagina = p;
                linha = l;
                coluna = c;
                return true;
            }
        }
    }
    return false;
}

void TDocumentoTexto::Grava(const QString& arquivo) const {
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        throw EOrvalis(QStringLiteral("Não foi possível gravar o arquivo \"%1\"!\r\n%2").arg(arquivo, f.errorString()));
    f.write(kCabecalhoArquivo);
    QDataStream s(&f);
    // Fixes how strings and numbers are encoded whatever Qt the program is built with; Le sets the
    // same version.
    s.setVersion(QDataStream::Qt_6_4);
    s << kMagico << kVersaoArquivo;
    const TConfigImpressao& c = Config;
    // The order and widths are the file's format, and Le reads them back in exactly this sequence.
    s << qint32(c.TamanhoQteLinhas) << qint32(c.TamanhoQteColunas) << qint32(c.FonteTamanhoPadrao)
      << quint32(c.FonteEstiloPadrao) << qint32(c.Orientacao) << qint32(c.TamanhoQteLPP) << qint32(c.NumerodeCopias)
      << qint32(c.Acentuacao) << c.TitulodoRelatorio << c.CaptionSetup << c.Preview << c.CaptionPreview
      << qint32(c.PreviewZoom) << c.Impressora;
    s << qint32(Paginas.size());
    for (const auto& pag : Paginas) {
        s << qint32(pag.size());
        for (const auto& t : pag) s << qint32(t.Linha) << qint32(t.Coluna) << t.Texto << quint32(t.Estilos);
    }
    // A failed write stays in the stream's status, so one test at the end covers them all. Without
    // the commit the old file is left untouched.
    if (s.status() != QDataStream::Ok || !f.commit())
        throw EOrvalis(QStringLiteral("Não foi possível gravar o arquivo \"%1\"!").arg(arquivo));
}

TDocumentoTexto TDocumentoTexto::Le(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EOrvalis(QStringLiteral("Não foi possível abrir o arquivo \"%1\"!").arg(arquivo));
    const QString estranho = QStringLiteral("O arquivo \"%1\" não é um arquivo de impressão do Orvalis!").arg(arquivo);
    // The constant's closing zero is left out of the count, as Grava writes the text without it.
    if (f.read(sizeof kCabecalhoArquivo - 1) != QByteArray(kCabecalhoArquivo)) throw EOrvalis(estranho);
    QDataStream s(&f);
    s.setVersion(QDataStream::Qt_6_4);
    quint32 magico = 0;
    qint32 versao = 0;
    s >> magico >> versao;
    if (magico != kMagico || versao != kVersaoArquivo) throw EOrvalis(estranho);
    TDocumentoTexto d;
    TConfigImpressao& c = d.Config;
    qint32 linhas, colunas, fonte, orient, lpp, copias, acento, zoom;
    quint32 estilo;
    s >> linhas >> colunas >> fonte >> estilo >> orient >> lpp >> copias >> acento >> c.TitulodoRelatorio >>
        c.CaptionSetup >> c.Preview >> c.CaptionPreview >> zoom >> c.Impressora;
    // The numbers are checked before the casts below, so no enum gets a value outside its list,
    // and the size limits keep a rendered page within 200 by 400 cells.
    if (s.status() != QDataStream::Ok || linhas < 1 || linhas > 200 || colunas < 1 || colunas > 400 || fonte < 0 ||
        fonte > 4 || orient < 0 || orient > 1 || lpp < 0 || lpp > 1 || acento < 0 || acento > 1)
        throw EOrvalis(estranho);
    c.TamanhoQteLinhas = linhas;
    c.TamanhoQteColunas = colunas;
    c.FonteTamanhoPadrao = TFonteTamanho(fonte);
    c.FonteEstiloPadrao = estilo;
    c.Orientacao = TOrientacao(orient);
    c.TamanhoQteLPP = TLinhasPorPolegada(lpp);
    c.NumerodeCopias = copias;
    c.Acentuacao = TAcentuacao(acento);
    c.PreviewZoom = zoom;
    qint32 n = 0;
    s >> n;
    // The count is tested before the reserve, so a damaged file cannot ask for an absurd amount of
    // memory.
    if (s.status() != QDataStream::Ok || n < 0 || n > 1000000) throw EOrvalis(estranho);
    d.Paginas.reserve(n);
    for (qint32 i = 0; i < n; ++i) {
        qint32 m = 0;
        s >> m;
        if (s.status() != QDataStream::Ok || m < 0 || m > 100000) throw EOrvalis(estranho);
        QVector<TTextoPosicionado> pag;
        pag.reserve(m);
        for (qint32 j = 0; j < m; ++j) {
            TTextoPosicionado t;
            qint32 l, col;
            quint32 e;
            s >> l >> col >> t.Texto >> e;
            t.Linha = l;
            t.Coluna = col;
            t.Estilos = e;
            pag.push_back(t);
        }
        // One test after the loop is enough: past the end of the data the stream keeps its error
        // status through the remaining reads.
        if (s.status() != QDataStream::Ok) throw EOrvalis(estranho);
        d.Paginas.push_back(std::move(pag));
    }
    return d;
}

// ---- Printers -------------------------------------------------------------------------------------
TFamiliaImpressora FamiliaImpressora(const QString& nomeImpressora) {
    struct TMapa {
        TFamiliaImpressora familia;
        const char* palavras[10];
    };
    // The first word found in the name decides, so the order of rows matters. "Epson Stylus" is
    // graphic because STYLUS stands in a row before EPSON, and "HP PCL" is graphic because HP
    // comes before PCL. Unused places in a row are null and are skipped.
    static const TMapa mapa[] = {
        {TFamiliaImpressora::Grafica, {"GRAFICO", "HP", "DESKJET", "LASERJET", "INKJET", "STYLUS", "EPL", "USB"}},
        {TFamiliaImpressora::Epson,
         {"EPSON", "GENERICO", "LX-300", "LX-810", "FX-2170", "FX-1170", "LQ-1170", "LQ-2170", "OKIDATA"}},
        {TFamiliaImpressora::Rima, {"RIMA", "EMILIA"}},
        {TFamiliaImpressora::HPPCL, {"PCL"}},
        {TFamiliaImpressora::Bobina40, {"DARUMA", "SIGTRON", "SWEDA", "BEMATECH"}},
    };
    const QString nome = RemoveAcentos(nomeImpressora).toUpper();
    for (const TMapa& m : mapa)
        for (const char* p : m.palavras)
            if (p && nome.contains(QLatin1String(p))) return m.familia;
    return TFamiliaImpressora::Grafica;
}

// HPPCL is not among them, so those printers get graphic pages and not Epson bytes.
bool FamiliaMatricial(TFamiliaImpressora f) {
    return f == TFamiliaImpressora::Epson || f == TFamiliaImpressora::Rima || f == TFamiliaImpressora::Bobina40;
}

QStringList ImpressorasDisponiveis() {
    QStringList r;
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < n; ++i) r << QString::fromUtf8(dests[i].name);
    // The list belongs to CUPS until it is freed here, after the names have been copied.
    cupsFreeDests(n, dests);
    return r;
}

void EnviaCUPSRaw(const QByteArray& bytes, const QString& fila, const QString& titulo, int copias) {
    const QByteArray nome = fila.toUtf8();
    // An empty queue name asks for the default printer; its real name is then taken from the
    // answer.
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nome.isEmpty() ? nullptr : nome.constData(), nullptr);
    if (!dest) {
        if (fila.isEmpty()) throw EOrvalis(QStringLiteral("Nenhuma impressora padrão está instalada!"));
        throw EOrvalis(QStringLiteral("Impressora \"%1\" não encontrada!").arg(fila));
    }
    // Copied because dest is freed on the next line and the name is needed until the end.
    const QByteArray destino = QByteArray(dest->name);
    cupsFreeDests(1, dest);
    int nOpcoes = 0;
    cups_option_t* opcoes = nullptr;
    // Adding an option may move the array, so count and pointer must both be carried from call to
    // call.
    nOpcoes = cupsAddOption("copies", QByteArray::number(qMax(1, copias)).constData(), nOpcoes, &opcoes);
    // Keeps CUPS from filtering the data, so the control bytes reach the printer as they are.
    nOpcoes = cupsAddOption("raw", "true", nOpcoes, &opcoes);
    const QByteArray t = titulo.isEmpty() ? QByteArray("Orvalis") : titulo.toUtf8();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, destino.constData(), t.constData(), nOpcoes, opcoes);
    cupsFreeOptions(nOpcoes, opcoes);
    const auto recusa = [&] {
        return EOrvalis(QStringLiteral("A impressora \"%1\" recusou a impressão!\r\n%2")
                            .arg(QString::fromUtf8(destino), QString::fromUtf8(cupsLastErrorString())));
    };
    if (job <= 0) throw recusa();
    // The document must be started, written and finished in this order, and the first step to fail
    // skips the others.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, destino.constData(), job, t.constData(), CUPS_FORMAT_RAW, 1) !=
            HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) != HTTP_STATUS_CONTINUE ||
        cupsFinishDocument(CUPS_HTTP_DEFAULT, destino.constData()) != IPP_STATUS_OK) {
        // Built before the cancel, which is a CUPS request of its own and could replace the last
        // error text.
        const EOrvalis e = recusa();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, destino.constData(), job, 0);
        throw e;
    }
}

bool DestinoArquivoPdf(const QString& destino) { return destino.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive); }

void ImprimeDocumento(const TDocumentoTexto& doc, const QString& impressora) {
    // A file's path may hold any printer word ("/home/epson/..."): files are always pages.
    if (!DestinoArquivoPdf(impressora) && FamiliaMatricial(FamiliaImpressora(impressora))) {
        EnviaCUPSRaw(doc.BytesEpson(), impressora, doc.Config.TitulodoRelatorio, doc.Config.NumerodeCopias);
        return;
    }
    // An empty printer name matches no word in the family table, so the default printer also comes
    // this way.
    if (!ImpressaoGrafica()) throw EOrvalis(QStringLiteral("Impressão gráfica indisponível neste programa!"));
    ImpressaoGrafica()(doc, impressora);
}

void DefineVisualizador(TVisualizador v) { Visualizador() = std::move(v); }
void DefineAcompanhamento(TAbreAcompanhamento f) { AbreAcompanhamento() = std::move(f); }
void DefineImpressaoGrafica(TImpressaoGrafica f) { ImpressaoGrafica() = std::move(f); }
bool ExisteImpressaoAberta() { return g_jobAberto != nullptr; }

// ---- Job ------------------------------------------------------------------------------------------
TImpressoraTexto::~TImpressoraTexto() {
    // A job left open, for instance by an exception, is dropped here; otherwise no other job could
    // be opened.
    if (m_aberto) Aborta();
}

void TImpressoraTexto::Abre() {
    if (g_jobAberto)
        throw EOrvalis(QStringLiteral("Já existe uma impressão em andamento! Feche-a antes de gerar outra!"));
    if (Config.TamanhoQteLinhas < 1 || Config.TamanhoQteColunas < 1)
        throw EOrvalis(QStringLiteral("Tamanho de página inválido!"));
    m_doc = std::make_shared<TDocumentoTexto>();
    // The document takes the settings as they stand now, while Poe and Fecha go on reading the
    // job's own Config.
    m_doc->Config = Config;
    // The first page exists from the start, so Poe can rely on there being a last page.
    m_doc->Paginas.resize(1);
    m_doc->Paginas.last().reserve(Config.TamanhoQteLinhas * 4);
    m_aberto = true;
    g_jobAberto = this;
}

void TImpressoraTexto::Poe(int Linha, int Coluna, const QString& Texto, TEstilos Estilos) {
    if (!m_aberto) throw EOrvalis(QStringLiteral("Nenhuma impressão foi iniciada!"));
    // Only the line is checked; columns outside the page are cut when it is rendered. The check
    // comes before the one for empty text, so a wrong line is reported even when there is nothing
    // to print.
    if (Linha < 1 || Linha > Config.TamanhoQteLinhas)
        throw EOrvalis(QStringLiteral("Linha %1 fora da página (1 a %2)!").arg(Linha).arg(Config.TamanhoQteLinhas));
    if (Texto.isEmpty()) return;
    // The default style is added to the text's own, so a text cannot switch it off.
    m_doc->Paginas.last().push_back({Linha, Coluna, Texto, Estilos | Config.FonteEstiloPadrao});
}

void TImpressoraTexto::Imprime(int Linha, int Coluna, const QString& Texto) { Poe(Linha, Coluna, Texto, Snormal); }

void TImpressoraTexto::ImprimeEstilo(int Linha, int Coluna, const QString& Texto, TEstilos Estilos) {
    Poe(Linha, Coluna, Texto, Estilos);
}

void TImpressoraTexto::ImprimeValor(int Linha, int Coluna, const QString& Mascara, double Valor) {
    Poe(Linha, Coluna, FormataAlinhado(Mascara, Valor), Snormal);
}

void TImpressoraTexto::NovaPagina() {
    if (!m_aberto) throw EOrvalis(QStringLiteral("Nenhuma impressão foi iniciada!"));
    m_doc->Paginas.push_back({});
    // Pages of a report tend to be alike, so the new one reserves as many texts as the page before
    // it, and at least 64.
    m_doc->Paginas.last().reserve(qMax(64, int(m_doc->Paginas.at(m_doc->Paginas.size() - 2).size())));
    if (OnNewPage) OnNewPage(int(m_doc->Paginas.size()));
    InformaPaginas();
}

void TImpressoraTexto::InformaPaginas() {
    if (!Acompanha || !Config.Preview) return;
    // The last page is still being filled and is not counted: with three pages, two are ready.
    const int prontas = int(m_doc->Paginas.size()) - 1;
    if (!m_acompanhamento) {
        // Without a registered handler nothing is opened and the job goes on, leaving the preview
        // to Fecha.
        if (!AbreAcompanhamento() || prontas < 1) return;
        m_acompanhamento = AbreAcompanhamento()(m_doc);
        if (!m_acompanhamento) return;
    }
    // False means the preview was closed; the exception leaves the report's layout at once, and
    // ImprimeAcompanhado turns it into its false result.
    if (!m_acompanhamento->PaginasProntas(prontas)) throw EImpressaoInterrompida();
}

// Counts from 1 and gives 0 when there is no document, before Abre or after Aborta. After Fecha
// the document is kept, so the number stays available.
int TImpressoraTexto::PaginaAtual() const { return m_doc ? int(m_doc->Paginas.size()) : 0; }

void TImpressoraTexto::Fecha() {
    if (!m_aberto) throw EOrvalis(QStringLiteral("Nenhuma impressão foi iniciada!"));
    // The job is released before anything is shown or printed, so another can be opened from the
    // preview, and an error in printing does not leave this one open.
    m_aberto = false;
    if (g_jobAberto == this) g_jobAberto = nullptr;
    // A last page left empty by a trailing NovaPagina is not a page of the report.
    if (m_doc->Paginas.size() > 1 && m_doc->Paginas.last().isEmpty()) m_doc->Paginas.removeLast();
    if (m_acompanhamento) {
        // Moved out first, so the member is empty even if Conclui throws.
        const auto a = std::move(m_acompanhamento);
        a->Conclui();
        return;
    }
    if (Config.Preview) {
        // Reached when no accompanying preview was opened, for instance by a report of a single
        // page, which never calls NovaPagina.
        if (Visualizador()) Visualizador()(m_doc);
        return;
    }
    ImprimeDocumento(*m_doc, Config.Impressora);
}

void TImpressoraTexto::Aborta() {
    m_aberto = false;
    if (g_jobAberto == this) g_jobAberto = nullptr;
    // Only this job's hold on the document is released; a preview that kept its own shared pointer
    // still has it.
    m_acompanhamento.reset();
    m_doc.reset();
}

}  // namespace orv
