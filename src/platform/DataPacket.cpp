/*
 * Reads and writes XML data packets: a list of typed fields followed by rows whose values are
 * attributes named after the fields. Reading goes from Le to LeTexto, which refuses unsuitable
 * input, parses the whole document with libxml2 and converts each attribute by its field's type.
 * Writing goes through TGravadorPacote, whether for Texto, Grava or a caller that streams rows:
 * the constructor prepares the header, rows follow through Linha or through Campo and FimLinha,
 * and Conclui must come last. Rows and fields are matched by position in memory and by name in the
 * XML.
 */
#include "platform/DataPacket.h"

#include "foundation/Erros.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <libxml/parser.h>
#include <libxml/tree.h>

namespace orv {
namespace {

// libxml2 strings are unsigned bytes; this only changes the pointer type and copies nothing.
const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

// Returns a null string when the attribute is absent. The name must match in exact case, unlike
// element names in Filho. xmlGetProp hands over a copy, which has to be freed here.
QString Atributo(xmlNodePtr no, const char* nome) {
    xmlChar* v = xmlGetProp(no, X(nome));
    if (!v) return QString();
    QString s = QString::fromUtf8(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return s;
}

// First child element with that name, ignoring case. A null parent gives null, so calls can be
// nested and the result tested once.
xmlNodePtr Filho(xmlNodePtr pai, const char* nome) {
    for (xmlNodePtr n = pai ? pai->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && xmlStrcasecmp(n->name, X(nome)) == 0) return n;
    return nullptr;
}

// Values as the format writes them: dates "yyyyMMdd", date-times "yyyyMMddTHH:mm:sszzz",
// numbers with a decimal point, booleans "TRUE"/"FALSE".
// t: the field's type in lower case.
QVariant ParaValorTipo(const QString& texto, const QString& t, bool& ok) {
    // Stays true for booleans and text, which are never refused. Numbers and dates clear it when
    // the text does not convert, and that includes an empty attribute.
    ok = true;
    if (t == QLatin1String("i4") || t == QLatin1String("i2") || t == QLatin1String("i8")) {
        const qlonglong v = texto.toLongLong(&ok);
        return t == QLatin1String("i8") ? QVariant(v) : QVariant(int(v));
    }
    if (t == QLatin1String("r8") || t == QLatin1String("fixed") || t == QLatin1String("fixedfmt"))
        return texto.toDouble(&ok);
    // Any text other than TRUE reads as false.
    if (t == QLatin1String("boolean")) return texto.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    if (t == QLatin1String("date")) {
        const QDate d = QDate::fromString(texto, QStringLiteral("yyyyMMdd"));
        ok = d.isValid();
        return d;
    }
    if (t == QLatin1String("datetime")) {
        // The first 17 characters hold the date and time to the second, and the next three the
        // milliseconds: "20240131T10:20:30125" is 10:20:30 plus 125 ms. Text without the last
        // three is accepted as a whole second.
        QDateTime d = QDateTime::fromString(texto.left(17), QStringLiteral("yyyyMMdd'T'HH:mm:ss"));
        if (d.isValid() && texto.size() >= 20) d = d.addMSecs(texto.mid(17, 3).toInt());
        ok = d.isValid();
        return d;
    }
    return texto;
}

// The counterpart of ParaValorTipo. Types not listed here, integers among them, use the variant's
// own text form. A null value is not told apart here, so Linha leaves nulls out before calling.
QString ParaTexto(const QVariant& v, const QString& tipo) {
    const QString t = tipo.toLower();
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 is written as 0.3.
    if (t == QLatin1String("r8") || t == QLatin1String("fixed") || t == QLatin1String("fixedfmt"))
        return QString::number(v.toDouble(), 'g', 15);
    if (t == QLatin1String("boolean")) return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (t == QLatin1String("date")) return v.toDate().toString(QStringLiteral("yyyyMMdd"));
    if (t == QLatin1String("datetime")) {
        const QDateTime d = v.toDateTime();
        // Padded to three digits because the reader takes the milliseconds by position: 7 ms is
        // written as "007".
        return d.toString(QStringLiteral("yyyyMMdd'T'HH:mm:ss")) + QStringLiteral("%1").arg(d.time().msec(), 3, 10, QLatin1Char('0'));
    }
    return v.toString();
}

// An attribute value as XML text. Control characters other than tab and line breaks have no place
// in XML 1.0 and would make the whole file unreadable: they are left out.
void Escapa(QByteArray& out, QByteArrayView utf8) {
    // inicio marks the start of the run not yet copied. Ordinary bytes just extend the run; a
    // special one flushes it and adds its replacement, so plain text is copied in a single append.
    const char* inicio = utf8.data();
    const char* const fim = inicio + utf8.size();
    for (const char* p = inicio; p < fim; ++p) {
        const char* troca;
        switch (*p) {
        case '&': troca = "&amp;"; break;
        case '<': troca = "&lt;"; break;
        case '>': troca = "&gt;"; break;
        case '"': troca = "&quot;"; break;
        // Line breaks and tabs must be character references: an XML parser turns the raw
        // characters into spaces inside an attribute value.
        case '\n': troca = "&#10;"; break;
        case '\r': troca = "&#13;"; break;
        case '\t': troca = "&#9;"; break;
        default:
            // The cast keeps the bytes of accented UTF-8 characters, which are 0x80 or above; as
            // signed chars they would be negative and be dropped as control characters.
            if (static_cast<unsigned char>(*p) >= 0x20) continue;
            troca = "";
        }
        out.append(inicio, p - inicio);
        out.append(troca);
        inicio = p + 1;
    }
    out.append(inicio, fim - inicio);
}

// Only the value is escaped; the name goes out as given and must already be a valid XML name.
void EscreveAtributo(QByteArray& out, QByteArrayView nome, QByteArrayView valor) {
    out += ' ';
    out += nome;
    out += "=\"";
    Escapa(out, valor);
    out += '"';
}

// Buffered bytes, 1 MiB, at which a finished row triggers a write to the device.
constexpr qsizetype kPedacoGravacao = 1 << 20;

}  // namespace

QString TDataPacket::TextoValor(const QVariant& v, const QString& tipo) { return ParaTexto(v, tipo); }

// Ignores case and returns the first match, or -1 when there is none.
int TDataPacket::IndiceCampo(const QString& nome) const {
    for (int i = 0; i < Campos.size(); ++i)
        if (Campos[i].Nome.compare(nome, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// An unknown field, a row out of range and a row shorter than the field list all give a null
// variant, the same result as a stored NULL.
QVariant TDataPacket::Valor(int linha, const QString& campo) const {
    const int i = IndiceCampo(campo);
    if (i < 0 || linha < 0 || linha >= Linhas.size()) return QVariant();
    return Linhas[linha].value(i);
}

// Fits the row to the current field list: missing values become null and surplus ones are dropped.
// Fields therefore need to be in place before rows are added.
void TDataPacket::AdicionaLinha(const QVariantList& valores) {
    QVariantList l = valores;
    while (l.size() < Campos.size()) l << QVariant();
    l = l.mid(0, Campos.size());
    Linhas << l;
}

TDataPacket TDataPacket::Le(const QString& arquivo, qint64 limite) {
    QFile f(arquivo);
    const QString nome = QFileInfo(arquivo).fileName();
    if (!f.open(QIODevice::ReadOnly))
        throw EOrvalis(QStringLiteral("Não foi possível ler o arquivo \"%1\"!").arg(nome));
    // Checked before reading: a huge file would hold up the start-up for nothing. The file itself
    // is left as it is, for whoever has to look at it.
    if (f.size() > limite)
        throw EOrvalis(QStringLiteral("O arquivo \"%1\" é grande demais para um pacote de dados (%2 MB; o limite é "
                                      "%3 MB)! O arquivo foi mantido; corrija-o ou remova-o.")
                           .arg(nome)
                           .arg(f.size() / (1024 * 1024))
                           .arg(limite / (1024 * 1024)));
    // The limit is passed on and checked again there, since LeTexto also accepts text that did not
    // come from a file.
    return LeTexto(f.readAll(), nome, limite);
}

TDataPacket TDataPacket::LeTexto(const QByteArray& xml, const QString& origem, qint64 limite) {
    const QString nome = origem.isEmpty() ? QStringLiteral("pacote de dados") : origem;
    // Builds the exception without throwing it, so each refusal below remains a visible throw.
    auto invalido = [&](const QString& motivo) {
        return EOrvalis(QStringLiteral("O arquivo \"%1\" está corrompido ou não é um pacote de dados válido (%2)!")
                            .arg(nome, motivo));
    };
    if (xml.size() > limite) throw invalido(QStringLiteral("grande demais"));
    // A data packet never declares a document type. Refused before parsing: internal entities
    // declared there expand inside attribute values even with entity substitution off, and a
    // small file can grow into gigabytes. Packets are UTF-8 (or ASCII): a NUL byte means another
    // encoding, where the declaration could hide from this scan.
    if (xml.contains('\0')) throw invalido(QStringLiteral("codificação não suportada"));
    // Upper-casing finds the declaration in any letter case. Field values do not trip this check
    // when written by this code, because Escapa turns their '<' into "&lt;".
    if (xml.toUpper().contains("<!DOCTYPE"))
        throw invalido(QStringLiteral("declaração DOCTYPE não é permitida; o arquivo foi mantido"));
    // No network, no DTD, no entity expansion: the file is data, never instructions.
    // Files allowed above the usual bound (catalogue exchange files) pass libxml2's own size limits
    // too; with no document type declaration there is nothing those limits would guard against.
    const int grande = limite > kTamanhoMaximo ? XML_PARSE_HUGE : 0;
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | grande);
    if (!doc) throw invalido(QStringLiteral("XML inválido"));
    // Frees the document on every way out, including the throws below. Values are copied into Qt
    // types before that happens.
    struct Libera {
        xmlDocPtr d;
        ~Libera() { xmlFreeDoc(d); }
    } libera{doc};
    if (doc->intSubset || doc->extSubset)
        throw invalido(QStringLiteral("declaração DOCTYPE não é permitida; o arquivo foi mantido"));
    xmlNodePtr raiz = xmlDocGetRootElement(doc);
    if (!raiz || xmlStrcasecmp(raiz->name, X("DATAPACKET")) != 0) throw invalido(QStringLiteral("sem DATAPACKET"));
    xmlNodePtr campos = Filho(Filho(raiz, "METADATA"), "FIELDS");
    if (!campos) throw invalido(QStringLiteral("sem METADATA/FIELDS"));
    TDataPacket p;
    // The order of the FIELD elements sets each field's index, which is also its position in every
    // row.
    for (xmlNodePtr n = campos->children; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE || xmlStrcasecmp(n->name, X("FIELD")) != 0) continue;
        TCampoPacote c;
        c.Nome = Atributo(n, "attrname");
        if (c.Nome.isEmpty()) throw invalido(QStringLiteral("campo sem nome"));
        c.Tipo = Atributo(n, "fieldtype");
        if (c.Tipo.isEmpty()) c.Tipo = QStringLiteral("string");
        // A missing or non-numeric WIDTH becomes 0, and the writer leaves the attribute out for 0.
        c.Largura = Atributo(n, "WIDTH").toInt();
        p.Campos << c;
    }
    // Each row's attributes are taken in one pass, each placed by its name: looking every field up
    // among a row's attributes costs fields times attributes a row, which a catalogue of a hundred
    // thousand products with a hundred fields feels.
    QHash<QByteArray, QList<int>> porNome;
    QStringList tipos;
    for (int i = 0; i < p.Campos.size(); ++i) {
        // A list of indexes, because fields may repeat a name; each of them then receives the
        // attribute's value.
        porNome[p.Campos[i].Nome.toUtf8()] << i;
        tipos << p.Campos[i].Tipo.toLower();
    }
    xmlNodePtr linhas = Filho(raiz, "ROWDATA");
    for (xmlNodePtr n = linhas ? linhas->children : nullptr; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE || xmlStrcasecmp(n->name, X("ROW")) != 0) continue;
        // Starts with every value null, so a field without an attribute in this row stays NULL.
        QVariantList valores(p.Campos.size());
        int recusado = -1;  // the first field, in the fields' order, whose value is refused
        for (xmlAttrPtr a = n->properties; a; a = a->next) {
            // The key borrows the parser's bytes for the duration of the lookup, avoiding a copy
            // per attribute. The match is case-sensitive, unlike IndiceCampo, and attributes that
            // name no field are skipped.
            const auto it = porNome.constFind(QByteArray::fromRawData(reinterpret_cast<const char*>(a->name), xmlStrlen(a->name)));
            if (it == porNome.constEnd()) continue;
            QString texto;
            // A value held in one text node is read in place. Other shapes, such as an empty
            // value, go through libxml2, which may return null; that becomes an empty string and
            // not a NULL.
            if (a->children && !a->children->next && a->children->type == XML_TEXT_NODE) {
                texto = QString::fromUtf8(reinterpret_cast<const char*>(a->children->content));
            } else {
                xmlChar* v = xmlNodeListGetString(doc, a->children, 1);
                texto = QString::fromUtf8(v ? reinterpret_cast<const char*>(v) : "");
                xmlFree(v);
            }
            for (int i : *it) {
                bool ok = true;
                valores[i] = ParaValorTipo(texto, tipos.at(i), ok);
                // Attributes can come in any order, so the lowest index is kept: if fields 3 and 0
                // both fail, the message names field 0.
                if (!ok && (recusado < 0 || i < recusado)) recusado = i;
            }
        }
        // One refused value rejects the whole packet; no partial result is returned.
        if (recusado >= 0) throw invalido(QStringLiteral("valor inválido no campo %1").arg(p.Campos[recusado].Nome));
        p.Linhas << valores;
    }
    return p;
}

// Uses the streaming writer over a memory buffer, so both ways of writing give the same format.
// The whole text is held in memory.
QByteArray TDataPacket::Texto() const {
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    TGravadorPacote g(b, Campos);
    for (const QVariantList& l : Linhas) g.Linha(l);
    g.Conclui();
    return out;
}

void TDataPacket::Grava(const QString& arquivo, bool somenteDono) const {
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        throw EOrvalis(QStringLiteral("Não foi possível gravar o arquivo \"%1\"!").arg(QFileInfo(arquivo).fileName()));
    // Set before the first byte is written, so the temporary file is already restricted while it
    // holds data.
    if (somenteDono) f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // The result needs no test here: QSaveFile remembers a failed write and commit then returns
    // false, leaving the previous file in place.
    f.write(Texto());
    if (!f.commit())
        throw EOrvalis(QStringLiteral("Não foi possível gravar o arquivo \"%1\"!").arg(QFileInfo(arquivo).fileName()));
    // Applied again to the final name once the temporary file has replaced it.
    if (somenteDono) QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner);
}

// Keeps a pointer to the device, which must outlive the writer and be open by the first flush. The
// header only goes into the buffer, so nothing is written to the device yet.
TGravadorPacote::TGravadorPacote(QIODevice& saida, const QList<TCampoPacote>& campos) : m_saida(&saida), m_campos(campos) {
    m_buffer.reserve(kPedacoGravacao + 4096);
    m_buffer += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DATAPACKET Version=\"2.0\">\n  <METADATA>\n";
    m_buffer += campos.isEmpty() ? "    <FIELDS/>\n" : "    <FIELDS>\n";
    for (const TCampoPacote& c : campos) {
        m_nomes << c.Nome.toUtf8();
        m_buffer += "      <FIELD";
        EscreveAtributo(m_buffer, "attrname", m_nomes.last());
        EscreveAtributo(m_buffer, "fieldtype", c.Tipo.toUtf8());
        if (c.Largura > 0) EscreveAtributo(m_buffer, "WIDTH", QByteArray::number(c.Largura));
        m_buffer += "/>\n";
    }
    if (!campos.isEmpty()) m_buffer += "    </FIELDS>\n";
    m_buffer += "    <PARAMS/>\n  </METADATA>\n";
}

TGravadorPacote::TGravadorPacote(const QString& arquivo, const QList<TCampoPacote>& campos)
    : TGravadorPacote(*new QSaveFile(arquivo), campos) {
    // Takes ownership of the QSaveFile created for the delegated constructor, which left it in
    // m_saida. Opening it this late works because the header is still only in memory.
    m_arquivo.reset(static_cast<QSaveFile*>(m_saida));
    m_nome = QFileInfo(arquivo).fileName();
    if (!m_arquivo->open(QIODevice::WriteOnly))
        throw EOrvalis(QStringLiteral("Não foi possível gravar o arquivo \"%1\"!").arg(m_nome));
}

TGravadorPacote::~TGravadorPacote() = default;  // an unfinished file is discarded with its QSaveFile

// Writes one complete row. Values beyond the field list are ignored and missing ones count as
// NULL.
void TGravadorPacote::Linha(const QVariantList& valores) {
    for (int i = 0; i < m_campos.size(); ++i) {
        const QVariant v = valores.value(i);
        if (!v.isNull()) Campo(i, ParaTexto(v, m_campos.at(i).Tipo).toUtf8());  // a missing attribute is a NULL value
    }
    FimLinha();
}

// Adds one attribute to the current row, opening the row, and ROWDATA before the first one, when
// needed. The text must already be in the packet's format, as TextoValor gives it. Each field may
// be given once per row, since XML forbids repeated attributes.
void TGravadorPacote::Campo(int campo, QByteArrayView texto) {
    if (!m_linhaAberta) {
        if (!m_temLinhas) m_buffer += "  <ROWDATA>\n";
        m_temLinhas = m_linhaAberta = true;
        m_buffer += "    <ROW";
    }
    m_buffer += ' ';
    m_buffer += m_nomes.at(campo);
    m_buffer += "=\"";
    Escapa(m_buffer, texto);
    m_buffer += '"';
}

// Closes the row. If no field was given it still writes an empty ROW, so a row made only of NULLs
// is not lost.
void TGravadorPacote::FimLinha() {
    if (!m_linhaAberta) {
        if (!m_temLinhas) m_buffer += "  <ROWDATA>\n";
        m_temLinhas = true;
        m_buffer += "    <ROW";
    }
    m_linhaAberta = false;
    m_buffer += "/>\n";
    Descarrega(false);
}

// Without sempre, waits until a full chunk has gathered. A partial write counts as a failure, and
// the buffer is cleared only after success.
void TGravadorPacote::Descarrega(bool sempre) {
    if (!sempre && m_buffer.size() < kPedacoGravacao) return;
    if (m_saida->write(m_buffer) != m_buffer.size())
        throw EOrvalis(QStringLiteral("Não foi possível gravar o arquivo \"%1\"!").arg(m_nome.isEmpty() ? QStringLiteral("pacote de dados") : m_nome));
    m_buffer.clear();
}

// Must be called once, after the last row is closed. It writes the closing tags and whatever is
// still buffered, then commits when the writer owns the file; a device supplied by the caller is
// left open.
void TGravadorPacote::Conclui() {
    m_buffer += m_temLinhas ? "  </ROWDATA>\n</DATAPACKET>\n" : "  <ROWDATA/>\n</DATAPACKET>\n";
    Descarrega(true);
    if (m_arquivo && !m_arquivo->commit()) throw EOrvalis(QStringLiteral("Não foi possível gravar o arquivo \"%1\"!").arg(m_nome));
}

}  // namespace orv
