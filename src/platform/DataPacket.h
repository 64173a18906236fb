#pragma once
// The XML data-packet format of client data sets: one DATAPACKET with the field list under
// METADATA/FIELDS and one ROW element per record under ROWDATA, every value an attribute.
// Local lists (databases, printers) and the registry exchange files are kept in it.
#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QSaveFile>
#include <QString>
#include <memory>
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
    // A value of a field of this type as the file writes it.
    static QString TextoValor(const QVariant& v, const QString& tipo);
    // Written whole or not at all (temporary file renamed over the old one). somenteDono: mode 0600.
    void Grava(const QString& arquivo, bool somenteDono = false) const;
};

// A packet written row by row, for packets too large to hold whole (a catalogue of a million
// products): the same text TDataPacket::Texto gives, flushed in pieces as the rows come.
class TGravadorPacote {
public:
    // Into a device already open for writing.
    TGravadorPacote(QIODevice& saida, const QList<TCampoPacote>& campos);
    // Into a file that appears only when Conclui succeeds (temporary name, then renamed).
    TGravadorPacote(const QString& arquivo, const QList<TCampoPacote>& campos);
    ~TGravadorPacote();

    // One value per field, in the order of the fields; a null value is left out (a NULL).
    void Linha(const QVariantList& valores);
    // The same without QVariants, for rows by the million: the fields of a row that are not NULL,
    // each at most once and in order, as the format writes them (UTF-8), then FimLinha.
    void Campo(int campo, QByteArrayView texto);
    void FimLinha();
    // Closes the packet; a file is committed. EOrvalis naming the file when it cannot be written.
    void Conclui();

private:
    void Descarrega(bool sempre);

    std::unique_ptr<QSaveFile> m_arquivo;
    QIODevice* m_saida = nullptr;
    QString m_nome;
    QList<TCampoPacote> m_campos;
    QList<QByteArray> m_nomes;  // attribute names, encoded once
    QByteArray m_buffer;
    bool m_temLinhas = false;
    bool m_linhaAberta = false;
};

}  // namespace orv
