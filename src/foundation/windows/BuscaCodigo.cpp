#include "foundation/windows/BuscaCodigo.h"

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
    Nome->setEditName(Codigo->objectName());
    Nome->setLookUpWindowCaption(Titulo);
    const QSqlDatabase db = zcnOrvalis();
    if (db.isOpen()) Nome->setZConection(db);
}

}  // namespace orv
