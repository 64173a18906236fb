#pragma once
// Reads: searches, look-ups, lists and reports. A read runs in the connection's read-only,
// read-committed transaction, which the Qt driver cannot start: it is started once per
// attachment through fbclient on the driver's own attachment and kept while the attachment lives,
// so a read neither writes a page nor takes a transaction number. Inside a writer's transaction
// (opened by IniciaTransacao/TTransacao) a read goes through that transaction instead, so the
// writer sees its own rows.
//
// Rows are decoded straight from fbclient's buffers by the typed getters; Valor() gives the value
// as the driver would (same types, same nulls), for the generic list.
//
//   TLeituraSQL l("Select CodPro, DesPro From Produtos Where CodFabr = ?", {3});
//   while (l.Proxima()) usa(l.Inteiro(0), l.Texto(1));
#include "foundation/Conexao.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

namespace orv {

class TLeituraSQL {
public:
    TLeituraSQL();
    // Prepares and opens the statement with its values bound in order ("?" or named parameters in
    // order of appearance). Throws EBancoDados with the server's text.
    TLeituraSQL(const QString& sql, const QVariantList& valores = {}, QSqlDatabase db = zcnOrvalis());
    // For a statement run again and again with other values (the product search): kept prepared
    // for the attachment's life, up to a few dozen per attachment, instead of prepared each time.
    // The attachment then holds its tables in use: a structure change on the same attachment
    // calls LiberaComandosLeitura first.
    enum TPreparo { Mantido };
    TLeituraSQL(const QString& sql, const QVariantList& valores, QSqlDatabase db, TPreparo);
    // Named parameters (":pCodigo" or "pCodigo" as keys), as the generic list gives them.
    TLeituraSQL(const QString& sql, const QVariantMap& parametros, QSqlDatabase db = zcnOrvalis());
    ~TLeituraSQL();
    TLeituraSQL(TLeituraSQL&&) noexcept;
    TLeituraSQL& operator=(TLeituraSQL&&) noexcept;
    TLeituraSQL(const TLeituraSQL&) = delete;
    TLeituraSQL& operator=(const TLeituraSQL&) = delete;

    bool Aberta() const;
    // Next row; false at the end (the cursor is then closed). Throws EBancoDados.
    bool Proxima();
    // Ends the read before its last row.
    void Fecha();

    int NumColunas() const;
    const QSqlRecord& Campos() const;   // names and types as the driver reports them
    bool Nulo(int coluna) const;
    QString Texto(int coluna) const;    // empty for NULL
    // The UTF-8 bytes Texto() would decode, without decoding them, for a text column read through
    // fbclient; false for NULL, for other types and inside the writer's transaction.
    bool BytesTexto(int coluna, const char** dados, qsizetype* tamanho) const;
    int Inteiro(int coluna) const;      // 0 for NULL
    qint64 Inteiro64(int coluna) const;
    double Real(int coluna) const;      // 0 for NULL
    QDate Data(int coluna) const;       // null for NULL; the day of a timestamp
    QTime Hora(int coluna) const;       // null for NULL; the time of day of a timestamp (no time zone)
    QVariant Valor(int coluna) const;   // as QSqlQuery::value would give it

    // True when this read runs in the writer's transaction of the driver (see above).
    bool NaTransacaoDoDriver() const;

private:
    struct TDados;
    std::unique_ptr<TDados> d;
};

// First column of the first row, or an invalid QVariant when there is no row; read-only.
QVariant ValorLeitura(const QString& sql, const QVariantList& valores = {}, QSqlDatabase db = zcnOrvalis());

// Ends the read transaction of the connection's attachment (before it is closed or reopened),
// with its statements kept prepared.
void EncerraLeituras(QSqlDatabase db);
// Drops the statements kept prepared for the connection's attachment.
void LiberaComandosLeitura(QSqlDatabase db);

// "?" in place of each named parameter (":pCodPro") outside quotes; the names in order.
QString ParametrosPosicionais(const QString& sql, QStringList* nomes);

// The attachment's counters, read without a transaction: the next transaction number and the
// pages written since it was opened.
struct TContadoresBanco {
    qint64 ProximaTransacao = -1;
    qint64 PaginasEscritas = -1;
};
TContadoresBanco ContadoresBanco(QSqlDatabase db = zcnOrvalis());

}  // namespace orv
