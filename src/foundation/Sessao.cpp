/*
 * Holds the logged user's state as globals and answers questions about rights and product locks.
 * TemAcesso first consults the module list in memory and reads the database only when a column is
 * asked for, so the list and UsuarioAtual must be set before it is called.
 */
#include "foundation/Sessao.h"

#include "foundation/BiblioBanco.h"

#include <QLocale>

namespace orv {

QString UsuarioAtual;
int CodUsuarioAtual = 0;
QString AliasAtual;
bool FazBackupUsuario = false;
QStringList ModulosUsuarioAtual;

bool TemAcesso(int CodModulo, const QString& Coluna) {
    if (!ModulosUsuarioAtual.contains(QString::number(CodModulo))) return false;
    if (Coluna.trimmed().isEmpty()) return true;
    // The column name comes from code; refuse anything that is not a plain identifier.
    if (!EhIdentificador(Coluna.trimmed()))
        throw EOrvalis(QStringLiteral("Coluna de acesso inválida: \"%1\"!").arg(Coluna));
    // A column name cannot be a bound parameter, so it is put into the text, after the identifier
    // check.
    const QVariant v = ValorSQL(QStringLiteral("Select %1 From Acesso Where CodModulo = :pCodModulo and Usuario = :pUsuario")
                                    .arg(Coluna.trimmed()),
                                {CodModulo, UsuarioAtual});
    return v.toString() == QLatin1String("S");
}

QString UsuarioTravaProduto(int CodPro, QSqlDatabase db) {
    QSqlQuery q =
        ExecutaSQL(QStringLiteral("Select TravaProd, UsuarioAtivo from Produtos Where CodPro = :pCodPro"), {CodPro}, db);
    if (q.next() && q.value(0).toString() == QLatin1String("S")) return q.value(1).toString();
    return QString();
}

void DefineFormatosRegionais() {
    QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // Numbers come out as "1234,5", not "1.234,5".
    br.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(br);
}

}  // namespace orv
