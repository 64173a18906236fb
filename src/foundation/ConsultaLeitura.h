#pragma once
// The engine of the dynamic reports and of every SELECT that comes from outside the program
// (typed in a report, imported from a package). It can only read:
//   - the text must begin with SELECT or WITH, and the engine itself must call the prepared
//     statement a plain SELECT (isc_info_sql_stmt_type), before anything runs;
//   - it runs in a read-only, read-committed transaction of its own, on an attachment of its own;
//   - that attachment belongs to the report user (setting "Banco/UsuarioRelatorios", default
//     "ORVRELAT"), to whom the schema update grants SELECT on the tables and views and nothing
//     else: no sequence usage (GEN_ID cannot move a generator), no procedure or function execution.
// On the embedded engine the user name is taken without a password, but SQL rights are still
// checked against it, so the same user restricts there too.
//
//   TConsultaLeitura c;
//   c.Abre("Select CodPro, DesPro From Produtos Where CodPro > ?", {10});   // throws EOrvalis/EBancoDados
//   std::vector<QVariant> valores; c.Busca(64, valores);                     // row-major, NumColunas() per row
#include "foundation/Conexao.h"

#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace orv {

// The database user of the reports and his password (settings of the installation).
QString UsuarioRelatorios();
QString SenhaRelatorios();

// Tables that keep secrets (password hashes, stored secrets encrypted with the shop's key, its
// fingerprint) and those columns. The report user gets no SELECT on these tables; he reads each
// through the view REL_<table>, which has every other column and which the schema update rebuilds.
const QMap<QString, QStringList>& ColunasSecretas();
QString VisaoRelatorio(const QString& tabela);  // "REL_" + the table
// The report's text for a refused read of one of those tables; empty for any other refusal.
QString MensagemTabelaSecreta(const QString& textoServidor);

// True when the text, past blanks and comments, begins with SELECT or WITH.
bool ComecaComSelect(const QString& sql);

class TConsultaLeitura {
public:
    TConsultaLeitura();
    ~TConsultaLeitura();
    TConsultaLeitura(const TConsultaLeitura&) = delete;
    TConsultaLeitura& operator=(const TConsultaLeitura&) = delete;

    // Attaches as the report user to the database of the connection `conexao` (the shared one by
    // default), prepares, checks and runs. Parameters are "?" bound in order. Throws EOrvalis
    // ("Somente consultas (SELECT) podem ser executadas!") for anything but a SELECT, EBancoDados
    // with the server's text for a refused statement.
    void Abre(const QString& sql, const QVariantList& valores = {}, const QString& conexao = kConexaoPrincipal);
    // Same, on the given connection parameters (tests, benchmarks).
    void Abre(const QString& sql, const QVariantList& valores, const TParametrosConexao& p);
    bool Aberta() const;
    void Fecha();

    int NumColunas() const;
    QString NomeColuna(int i) const;
    QMetaType::Type TipoColuna(int i) const;

    // Appends up to n rows (row-major) to `destino`; returns the rows read. Fewer than n: the end.
    // Throws EBancoDados when the fetch fails.
    int Busca(int n, std::vector<QVariant>& destino);
    bool Fim() const;

private:
    struct TDados;
    std::unique_ptr<TDados> d;
};

}  // namespace orv
