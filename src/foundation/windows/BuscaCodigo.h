#pragma once
// The usual code-and-name pair of a filter: a short code edit and a TDBZLookUpEdit beside it that
// looks up the name by its beginning and returns the code into the code edit.
#include <QString>

class QLineEdit;
class TDBZLookUpEdit;

namespace orv {

// Looks up Campo of Tabela (sorted by it), returns Retorno into Codigo, the list window titled
// Titulo; on the shared connection when it is open. Names come from code, never typed text.
void ConfiguraBuscaCodigo(TDBZLookUpEdit* Nome, QLineEdit* Codigo, const QString& Tabela, const QString& Campo,
                          const QString& Retorno, const QString& Titulo);

// Suppliers found by the beginning of the name or of the trade name, ordered by name, the code
// returned into Codigo; a code typed there is looked up by itself. Colunas are the list's columns
// over `Fornecedores f` and the joins of Origem (the first three: code, name, trade name).
void ConfiguraBuscaFornecedor(TDBZLookUpEdit* Nome, QLineEdit* Codigo, const QString& Titulo,
                              const QString& Colunas = QStringLiteral("f.CodFor, f.NomeFor, f.NomeFantFor"),
                              const QString& Origem = QStringLiteral("Fornecedores f"));

}  // namespace orv
