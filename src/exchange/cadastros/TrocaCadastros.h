#pragma once
// Registry exchange files between installations: eleven data-packet files ("Fabricantes.xml" ...
// "Produtos.xml") written from one database and merged into another by natural keys (a
// description, an internal reference, a CNPJ or CPF), every code that points to another registry
// translated to the local code of the row with the same natural key.
//
// The export writes the eleven under temporary names and puts them in place together at the end:
// a failure keeps the previous set whole. The import is one transaction: all of a run or nothing.
// Only columns the local table has are written, named from the database's own column list: a field
// name read from a file never becomes SQL text. Password columns travel in neither direction.
#include "foundation/Conexao.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

namespace orv::troca {

// What the wait panel shows: a section's text, then each row's.
using TAvisoTroca = std::function<void(const QString& texto)>;

// ---- Export -------------------------------------------------------------------------------------
// The file names in the order they are written.
QStringList ArquivosTroca();
// How a file is renamed: QFile::rename unless a test breaks one on purpose.
using TRenomeiaArquivo = std::function<bool(const QString& de, const QString& para)>;

// Writes the eleven files into pasta; suppliers, customers and products changed on or after
// referencia only. EOrvalis for a reference date that is not a date or a folder that cannot be
// written; nothing of the previous set is lost.
void ExportaCadastros(const QString& pasta, const QDate& referencia, const TAvisoTroca& aviso = {}, QSqlDatabase db = zcnOrvalis(),
                      const TRenomeiaArquivo& renomeia = {});

// Puts a set of files in place as one: each (new, final) pair's final file is set aside first, then
// every new file takes its final name, then the set-aside ones go. A rename that fails on the way
// puts back every old file and removes every new one, so the folder holds the whole old set or the
// whole new one, never a mix. EOrvalis naming the file that could not be moved.
void TrocaConjuntoArquivos(const QList<QPair<QString, QString>>& novosEFinais, const TRenomeiaArquivo& renomeia = {});

// ---- Import -------------------------------------------------------------------------------------
struct TOpcoesImportacao {
    bool Local = false;       // "Importar local do produto"
    bool Custo = false;       // "Importar custo do produto"
    bool PrecoVenda = false;  // "Importar preço de venda do produto"
    bool Estoque = false;     // "Importar estoque do produto" (named in the audit only)
    bool Similares = false;   // "Importar similares"
    bool Aplicacoes = false;  // "Importar aplicacões"
};

// "Importado com parametros : - " and the checked options' words.
QString TextoAuditoria(const TOpcoesImportacao& o);

struct TResultadoImportacao {
    int Inseridos = 0;
    int Atualizados = 0;
    int SemChave = 0;             // rows without their natural key, passed over
    int SimilaresRepetidos = 0;   // similar products refused as duplicates, passed over
    int DescricoesRemovidas = 0;  // descriptions no product and no service uses
};

// The next code of a table for the import: the greatest value read once, then counted up in
// memory. A code taken meanwhile by another workstation is refused by the key and the run stops
// with a clear message.
class TProximoCodigoImportacao {
public:
    TProximoCodigoImportacao(const QString& tabela, const QString& coluna, QSqlDatabase db);
    int Proximo() { return ++m_ultimo; }
    void Recomeca(QSqlDatabase db);

private:
    QString m_tabela, m_coluna;
    int m_ultimo = 0;
};

// Merges the files of pasta into the database. The audit entry goes first, on its own; the rest
// in one transaction. EOrvalis "Não foi possível realizar a importação. ..." naming the row on
// any failure, with nothing of the run written.
TResultadoImportacao ImportaCadastros(const QString& pasta, const TOpcoesImportacao& opcoes, const TAvisoTroca& aviso = {},
                                      QSqlDatabase db = zcnOrvalis());

// The message the window shows at the end of a run.
QString MensagemFimImportacao(const TResultadoImportacao& r);

}  // namespace orv::troca
