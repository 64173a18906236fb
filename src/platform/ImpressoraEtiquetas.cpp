/*
 * Builds label jobs as printer commands in one growing byte buffer, then delivers the buffer to a
 * port. The first field opens the label through AbreEtiqueta, further fields append to it, and
 * Imprimir writes the copies and closes it, so one buffer can hold several labels. Each method
 * branches on the configured language, so Configura must run before any field. Delivery is
 * separate: InterpretaPorta turns the port's text into a kind and a destination, and
 * EnviaImpressoraEtiquetas acts on that, reporting its failures with one common opening.
 */
#include "platform/ImpressoraEtiquetas.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "foundation/Instalacao.h"
#include "platform/ImpressoraTexto.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSerialPort>
#include <cmath>

namespace orv {

namespace {
const char kSTX = 0x02;

// Pads with zeros to a fixed width, as PPLA fields are read by position: 7 in four digits gives
// 0007, and a negative gives 0000. A longer number keeps only its first digits, so figures must
// fit the width asked for.
QByteArray N(int v, int digitos) { return QByteArray::number(qMax(0, v)).rightJustified(digitos, '0', true); }

// Label printers' code pages differ from model to model: texts go without accents, in ASCII, with
// quotes and the languages' own control characters kept out.
QByteArray Ascii(const QString& t) {
    // Latin-1 gives one byte per character, so the length of the result can be used to size the
    // box behind a reversed text.
    QByteArray b = RemoveAcentos(t).toLatin1();
    for (char& c : b)
        if (uchar(c) < 32 || uchar(c) > 126) c = ' ';
    return b;
}
QByteArray TextoEPL(const QString& t) {
    // Backslashes are doubled before quotes are escaped; the other way round, the backslash added
    // for each quote would be doubled too.
    QByteArray b = Ascii(t);
    b.replace('\\', "\\\\").replace('"', "\\\"");
    return b;
}
QByteArray TextoZPL(const QString& t) {
    QByteArray b = Ascii(t);
    // ZPL would read these two as the start of a command even inside a field. Swapping them one
    // for one keeps the text's length.
    b.replace('^', ' ').replace('~', ' ');
    return b;
}
QByteArray TextoPPLA(const QString& t) { return Ascii(t); }
// A 13-digit code loses its last digit here, leaving the check digit to the printer. The length is
// not tested, so a shorter code goes out as it came.
QByteArray Digitos12(const QString& codigo) {
    QString c = codigo.trimmed();
    return c.left(12).toLatin1();
}
// ZPL's scalable font 0 and the bitmap fonts by number.
char FonteZPL(int f) {
    // The layout's font number is the index: 0 is the scalable font, 1 is A and 3 is D, since C is
    // not in the table. A number outside it falls back to B.
    static const char fontes[] = {'0', 'A', 'B', 'D', 'E', 'F', 'G', 'H'};
    return (f >= 0 && f < int(sizeof(fontes))) ? fontes[f] : 'B';
}
}  // namespace

void TImpressoraEtiquetas::Configura(const QString& modelo, const QString& dpi) {
    // The Eltron flag is worked out again on each call, but an unknown model or resolution leaves
    // the values of the previous call in place.
    const QString m = modelo.trimmed().toUpper();
    m_eltron = m == QLatin1String("ELTRON");
    if (m == QLatin1String("EPL2") || m_eltron) m_ling = TLinguagemEtiqueta::EPL2;
    else if (m == QLatin1String("PPLA")) m_ling = TLinguagemEtiqueta::PPLA;
    else if (m == QLatin1String("PPLB")) m_ling = TLinguagemEtiqueta::PPLB;
    else if (m == QLatin1String("ZPLII")) m_ling = TLinguagemEtiqueta::ZPLII;
    const QString d = dpi.trimmed();
    if (d == QLatin1String("203") || d == QLatin1String("300") || d == QLatin1String("600")) m_dpi = d.toInt();
}

// At 300 dpi, 80 dots become 80 * 300 / 203 = 118.2, sent as 118; at 203 dpi figures pass
// unchanged.
int TImpressoraEtiquetas::Pontos(int pontos203) const { return int(std::lround(pontos203 * double(m_dpi) / 203.0)); }

namespace {
// DPL writes a count above 9 as a letter: A = 10 ... O = 24.
char DigitoDPL(int v) {
    // A count of 12 gives C. The limits come first, so the result is always a single character and
    // the fields after it keep their positions.
    v = qBound(1, v, 24);
    return v <= 9 ? char('0' + v) : char('A' + v - 10);
}
// Bar widths may be zero, which DigitoDPL would raise to 1.
char DigitoDPL0(int v) { return v <= 0 ? '0' : DigitoDPL(v); }
// Character cell (width, height) of the DPL fonts 0..9 in dots at 203 dpi, pixel size 1 x 1.
struct TCelula {
    int Largura, Altura;
};
TCelula CelulaPPLA(int fonte) {
    // Used only to size the black bar behind reversed text; the printer applies its own cells to
    // the letters.
    static const TCelula c[] = {{6, 8}, {7, 13}, {10, 18}, {14, 27}, {18, 36}, {24, 52}, {32, 64}, {15, 30}, {15, 30}, {12, 24}};
    return c[qBound(0, fonte, 9)];
}
// DPL metric mode counts tenths of a millimetre; 203 dpi is 8 dots a millimetre.
int DecimosMm(int pontos203) { return int(std::lround(pontos203 * 254.0 / 203.0)); }
}  // namespace

void TImpressoraEtiquetas::LimparMemoria() {
    // Meant for before the first field: the EPL2 and PPLB command empties the image buffer, so
    // fields already laid out would be lost, and m_aberta is not touched here.
    switch (m_ling) {
    case TLinguagemEtiqueta::PPLA: m_bytes += QByteArray(1, kSTX) + "Q\r"; break;
    case TLinguagemEtiqueta::ZPLII: m_bytes += "^XA^IDR:*.*^FS^XZ\n"; break;
    case TLinguagemEtiqueta::PPLB:
    case TLinguagemEtiqueta::EPL2: m_bytes += "\nN\n"; break;
    }
}

void TImpressoraEtiquetas::AbreEtiqueta() {
    // Every field method calls this, so the start of the label is written once and Imprimir's
    // reset of the flag lets the next label begin.
    if (m_aberta) return;
    m_aberta = true;
    switch (m_ling) {
    // Metric mode: rows, columns and bar heights go as tenths of a millimetre, whatever unit the
    // printer happens to be set to.
    case TLinguagemEtiqueta::PPLA: m_bytes += QByteArray(1, kSTX) + "L\rm\rD11\r"; break;
    case TLinguagemEtiqueta::ZPLII: m_bytes += "^XA\n"; break;
    case TLinguagemEtiqueta::PPLB:
    case TLinguagemEtiqueta::EPL2: m_bytes += "N\n"; break;
    }
}

void TImpressoraEtiquetas::ImprimirTexto(int fonte, int multH, int multV, int vertical, int horizontal, const QString& texto,
                                         int subFonte, bool reverso) {
    AbreEtiqueta();
    multH = qBound(1, multH, 9);
    multV = qBound(1, multV, 9);
    switch (m_ling) {
    case TLinguagemEtiqueta::PPLA: {
        // Font cells are dots: their multipliers grow with the resolution so the text keeps its size.
        const int mh = Pontos(multH), mv = Pontos(multV);
        const QByteArray t = TextoPPLA(texto);
        if (reverso) {
            // A black bar under the field, then the text in XOR mode: white letters on black.
            const TCelula c = CelulaPPLA(fonte);
            // The unscaled multipliers are used because millimetres do not depend on the
            // resolution. Four letters of font 2 at 1 x 2 cover 40 by 36 dots, sent as 050 and 045
            // tenths.
            m_bytes += "1X11000" + N(DecimosMm(vertical), 4) + N(DecimosMm(horizontal), 4) + "l" +
                       N(DecimosMm(c.Largura * multH * int(t.size())), 3) +
                       N(DecimosMm(c.Altura * multV), 3) + "\r";
            m_bytes += "A1\r";
        }
        // Orientation, font, two multipliers, sub-font, row and column, all by position. Font 2 at
        // 1 x 2, row 15, column 30 with VELA at 203 dpi gives 121200000190038VELA, as 15 dots are
        // 19 tenths and 30 are 38.
        m_bytes += "1" + QByteArray::number(qBound(0, fonte, 9)) + DigitoDPL(mh) + DigitoDPL(mv) + N(subFonte, 3) +
                   N(DecimosMm(vertical), 4) + N(DecimosMm(horizontal), 4) + t + "\r";
        // The mode set by A1 holds for the fields that follow, so it is put back before the next
        // one.
        if (reverso) m_bytes += "A2\r";
        break;
    }
    case TLinguagemEtiqueta::ZPLII: {
        // Bitmap font B is 11 x 7 dots; the multipliers scale it.
        const QByteArray t = TextoZPL(texto);
        // The multiplier is applied before scaling, so rounding happens once: height 2 at 300 dpi
        // is 22 dots scaled to 33.
        const int altura = Pontos(11 * multV), largura = Pontos(7 * multH);
        // The box and the text share this origin, otherwise the inverted letters would not lie
        // over the black.
        const QByteArray origem = "^FO" + QByteArray::number(Pontos(horizontal)) + "," + QByteArray::number(Pontos(vertical));
        // ^FR only inverts what lies under the field: the black box comes first.
        if (reverso)
            m_bytes += origem + "^GB" + QByteArray::number(largura * qMax<qsizetype>(1, t.size())) + "," +
                       QByteArray::number(altura) + "," + QByteArray::number(altura) + "^FS\n";
        m_bytes += origem + "^A" + FonteZPL(fonte) + "N," + QByteArray::number(altura) + "," + QByteArray::number(largura) +
                   (reverso ? "^FR" : "") + "^FD" + t + "^FS\n";
        break;
    }
    case TLinguagemEtiqueta::PPLB:
    case TLinguagemEtiqueta::EPL2:
        // Fonts 1 to 5 are dot cells; "R" prints the field white on black.
        m_bytes += "A" + QByteArray::number(Pontos(horizontal)) + "," + QByteArray::number(Pontos(vertical)) + ",0," +
                   QByteArray::number(qBound(1, fonte, 5)) + "," + QByteArray::number(qBound(1, Pontos(multH), 8)) + "," +
                   QByteArray::number(qBound(1, Pontos(multV), 9)) + (reverso ? ",R,\"" : ",N,\"") + TextoEPL(texto) + "\"\n";
        break;
    }
}

void TImpressoraEtiquetas::ImprimirBarrasEAN13(int larga, int fina, int vertical, int horizontal, const QString& codigo,
                                               int altura, bool exibeCodigo) {
    AbreEtiqueta();
    const QByteArray c = Digitos12(codigo);
    switch (m_ling) {
    case TLinguagemEtiqueta::PPLA:
        // Bar widths are dots of the printer; height and position are in the metric unit.
        m_bytes += QByteArray("1") + (exibeCodigo ? "F" : "f") + DigitoDPL0(Pontos(qBound(0, larga, 9))) +
                   DigitoDPL0(Pontos(qBound(0, fina, 9))) + N(DecimosMm(altura), 3) + N(DecimosMm(vertical), 4) +
                   N(DecimosMm(horizontal), 4) + c + "\r";
        break;
    case TLinguagemEtiqueta::ZPLII:
        // Only the narrow width is sent, as larga plays no part in this branch. ^BY takes modules
        // of 1 to 10 dots, hence the limits.
        m_bytes += "^FO" + QByteArray::number(Pontos(horizontal)) + "," + QByteArray::number(Pontos(vertical)) + "^BY" +
                   QByteArray::number(qBound(1, Pontos(fina), 10)) + "^BEN," + QByteArray::number(Pontos(altura)) +
                   (exibeCodigo ? ",Y,N" : ",N,N") + "^FD" + c + "^FS\n";
        break;
    case TLinguagemEtiqueta::PPLB:
    case TLinguagemEtiqueta::EPL2:
        // Here the horizontal position comes first, the reverse of PPLA's row then column. E30
        // selects EAN-13, and B or N shows or hides the digits.
        m_bytes += "B" + QByteArray::number(Pontos(horizontal)) + "," + QByteArray::number(Pontos(vertical)) + ",0,E30," +
                   QByteArray::number(Pontos(fina)) + "," + QByteArray::number(Pontos(larga)) + "," + QByteArray::number(Pontos(altura)) +
                   (exibeCodigo ? ",B,\"" : ",N,\"") + c + "\"\n";
        break;
    }
}

void TImpressoraEtiquetas::Imprimir(int copias, int avanco) {
    // Opens the label even when it has no field, so the closing commands below have a label to
    // end.
    AbreEtiqueta();
    copias = qMax(1, copias);
    switch (m_ling) {
    // The label advance is not sent in this language; Q gives the copies and E ends the label and
    // prints it.
    case TLinguagemEtiqueta::PPLA: m_bytes += "Q" + N(copias, 4) + "\rE\r"; break;
    case TLinguagemEtiqueta::ZPLII:
        // Length and quantity belong to the label format, so they must come before the ^XZ that
        // ends it.
        m_bytes += "^LL" + QByteArray::number(Pontos(avanco)) + "\n^PQ" + QByteArray::number(copias) + "\n^XZ\n";
        break;
    case TLinguagemEtiqueta::PPLB:
    case TLinguagemEtiqueta::EPL2:
        // The second figure is the gap between labels: 24 dots at 203 dpi, about 3 mm, which
        // becomes 35 at 300 dpi.
        m_bytes += "Q" + QByteArray::number(Pontos(avanco)) + "," + QByteArray::number(Pontos(24)) + "\nP" +
                   QByteArray::number(copias) + "\n";
        break;
    }
    m_aberta = false;
}

QString PastaSaidaEtiquetas() { return QDir(PastaPrograma()).filePath(QStringLiteral("Etiquetas")); }

TPortaEtiquetas InterpretaPorta(const QString& porta, const QString& pastaSaida) {
    const QString p = porta.trimmed();
    static const QRegularExpression serial(QStringLiteral("^/dev/tty(S|USB|ACM)\\d+$"));
    static const QRegularExpression com(QStringLiteral("^COM(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nomeArquivo(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]{0,63}$"));
    static const QRegularExpression fila(QStringLiteral("^[A-Za-z0-9_.-]{1,127}$"));
    if (serial.match(p).hasMatch()) return {TTipoPorta::Serial, p};
    // COM ports count from 1 and ttyS devices from 0, so COM1 is /dev/ttyS0. COM0 is refused, and
    // so is a number too large for an int, which converts to 0.
    if (const auto m = com.match(p); m.hasMatch() && m.captured(1).toInt() >= 1)
        return {TTipoPorta::Serial, QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1)};
    if (p.startsWith(QLatin1String("CUPS:"), Qt::CaseInsensitive)) {
        const QString f = p.mid(5).trimmed();
        if (fila.match(f).hasMatch()) return {TTipoPorta::Cups, f};
    }
    if (p.startsWith(QLatin1String("ARQUIVO:"), Qt::CaseInsensitive)) {
        // Only a plain name: the file stays inside the program's own folder.
        const QString n = p.mid(8).trimmed();
        // The pattern allows no slash, so the name cannot carry a folder. ARQUIVO:teste.prn goes
        // into pastaSaida, or into Etiquetas when that is empty.
        if (nomeArquivo.match(n).hasMatch() && !n.contains(QLatin1String("..")))
            return {TTipoPorta::Arquivo, QDir(pastaSaida.isEmpty() ? PastaSaidaEtiquetas() : pastaSaida).filePath(n)};
    }
    // A known prefix with an unacceptable name also ends here; the trimmed text is kept for the
    // error message.
    return {TTipoPorta::Invalida, p};
}

void EnviaImpressoraEtiquetas(const QString& porta, const QByteArray& bytes, const QString& pastaSaida) {
    const auto falha = [](const QString& motivo) {
        return EOrvalis(QStringLiteral("Erro ao ativar a impressora! Verifique as configurações.\nErro: ") + motivo);
    };
    const TPortaEtiquetas p = InterpretaPorta(porta, pastaSaida);
    switch (p.Tipo) {
    case TTipoPorta::Invalida:
        throw falha(QStringLiteral("porta \"%1\" não aceita (use /dev/ttyS0, COM1, CUPS:fila ou ARQUIVO:nome)").arg(p.Destino));
    case TTipoPorta::Serial: {
        QSerialPort s(p.Destino);
        s.setBaudRate(QSerialPort::Baud9600);
        s.setDataBits(QSerialPort::Data8);
        s.setParity(QSerialPort::NoParity);
        s.setStopBits(QSerialPort::OneStop);
        s.setFlowControl(QSerialPort::NoFlowControl);
        if (!s.open(QIODevice::WriteOnly)) throw falha(QStringLiteral("porta serial %1 indisponível (%2)").arg(p.Destino, s.errorString()));
        // write only queues the bytes, so the wait is needed before closing. A false return counts
        // as a failure only while bytes remain, since it also comes when nothing was left to send.
        if (s.write(bytes) != bytes.size() || (!s.waitForBytesWritten(10000) && s.bytesToWrite() > 0))
            throw falha(QStringLiteral("falha ao enviar para %1 (%2)").arg(p.Destino, s.errorString()));
        s.close();
        return;
    }
    case TTipoPorta::Cups:
        try {
            EnviaCUPSRaw(bytes, p.Destino, QStringLiteral("Etiquetas"), 1);
        } catch (const EOrvalis& e) {
            // Wrapped again so that a queue error opens with the same sentence as the other ports'
            // errors.
            throw falha(e.Mensagem());
        }
        return;
    case TTipoPorta::Arquivo: {
        QDir().mkpath(QFileInfo(p.Destino).absolutePath());
        QSaveFile f(p.Destino);
        // The new file replaces the old one only at commit; when a step fails, f is destroyed
        // uncommitted and the old file stays.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
            throw falha(QStringLiteral("não foi possível gravar %1").arg(p.Destino));
        return;
    }
    }
}

}  // namespace orv
