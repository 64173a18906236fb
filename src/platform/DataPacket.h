#pragma once
// The XML data-packet format of client data sets: one DATAPACKET with the field list under
// METADATA/FIELDS and one ROW element per record under ROWDATA, every value an attribute.
// Local lists (databases, printers) and the registry exchange files are kept in it.
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace orv {

struct TCampoPacote {
    QString Nome;
    // "string", "i4", "r8", "fixed", "boolean", "date", "dateTime"
    QString Tipo = QStringLiteral("string");
    int Largura = 0;  // text fields only
};

class TDataPacket {
public:
    QList<TCampoPacote> Campos;
    QList<QVariantList> Linhas;  // one value per field, in the order of Campos

    int IndiceCampo(const QString& nome) const;  // case-insensitive; -1 when missing
    QVariant Valor(int linha, const QString& campo) const;
    void AdicionaLinha(const QVariantList& valores);

    // Largest packet read: the local lists are a few kilobytes, exchange files a few megabytes.
    static constexpr qint64 kTamanhoMaximo = 20LL * 1024 * 1024;
    // Throws EOrvalis with a Portuguese message naming the file when it is unreadable or malformed,
    // larger than kTamanhoMaximo or holds a document type declaration (entities). The file is
    // never changed by a failed read.
    // limite: a larger bound for files that are large by nature (catalogue exchange files).
    static TDataPacket Le(const QString& arquivo, qint64 limite = kTamanhoMaximo);
    static TDataPacket LeTexto(const QByteArray& xml, const QString& origem = QString(), qint64 limite = kTamanhoMaximo);
    QByteArray Texto() const;
    // Written whole or not at all (temporary file renamed over the old one). somenteDono: mode 0600.
    void Grava(const QString& arquivo, bool somenteDono = false) const;
};

}  // namespace orv
