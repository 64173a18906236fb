/*
 * Configures lookup edits through their properties and, for suppliers, adds a handler that writes
 * the SQL. The supplier setup runs the general one first, then replaces its list columns. The
 * handler runs later, on each query: it fills linhas with the pieces of the statement and may
 * rewrite valor, the text searched for.
 */
#include "foundation/windows/BuscaCodigo.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "foundation/windows/untDbzLookupEdit.h"

namespace orv {

void ConfiguraBuscaCodigo(TDBZLookUpEdit* Nome, QLineEdit* Codigo, const QString& Tabela, const QString& Campo,
                          const QString& Retorno, const QString& Titulo) {
    Nome->setTableName(Tabela);
    Nome->setLookUpField(Campo);
    Nome->setListFields({Campo, Retorno});
    Nome->setReturnField(Retorno);
    Nome->setSortField(Campo);
    // The code edit is linked by object name, not by pointer, so it must already have its name
    // here.
    Nome->setEditName(Codigo->objectName());
    Nome->setLookUpWindowCaption(Titulo);
    const QSqlDatabase db = zcnOrvalis();
    if (db.isOpen()) Nome->setZConection(db);
}

void ConfiguraBuscaFornecedor(TDBZLookUpEdit* Nome, QLineEdit* Codigo, const QString& Titulo, const QString& Colunas,
                              const QString& Origem) {
    ConfiguraBuscaCodigo(Nome, Codigo, QStringLiteral("Fornecedores"), QStringLiteral("NomeFor"), QStringLiteral("CodFor"), Titulo);
    // Must come after ConfiguraBuscaCodigo, which sets a list of just name and code.
    Nome->setListFields({QStringLiteral("CodFor"), QStringLiteral("NomeFor"), QStringLiteral("NomeFantFor")});
    Nome->setFilterOption(TDBZLookUpEdit::foBeginWith);
    const QString select = QStringLiteral("Select ") + Colunas + QStringLiteral(" from ") + Origem;
    // select is captured by value because the handler outlives this call.
    Nome->OnSendQuery = [select](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString& valor) {
        if (metodo == QLatin1String("SearchByReturnField")) {
            linhas = {select, QStringLiteral(" where f.CodFor = :StrParam")};
            return;
        }
        // The pattern as typed: a plain beginning goes through the names' indexes.
        if (valor.endsWith(QLatin1Char('%'))) valor.chop(1);
        QVariantList v;
        const QString nome = CondicaoComeco(QStringLiteral("f.NomeFor"), valor, v);
        const QString fantasia = CondicaoComeco(QStringLiteral("f.NomeFantFor"), valor, v);
        // Both conditions come from the same text and each ? becomes :StrParam, so the first value
        // serves both; with none, valor stays as typed, less one final %.
        if (!v.isEmpty()) valor = v.first().toString();
        linhas = {select, QStringLiteral(" where (") + QString(nome).replace(QLatin1Char('?'), QStringLiteral(":StrParam")) +
                              QStringLiteral(" or ") + QString(fantasia).replace(QLatin1Char('?'), QStringLiteral(":StrParam")) +
                              QStringLiteral(")"),
                  QStringLiteral(" order by f.NomeFor")};
    };
}

}  // namespace orv
