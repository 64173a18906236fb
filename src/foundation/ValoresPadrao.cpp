/*
 * Reads and replaces a window's saved default values, and reads a user's rights on a module. Both
 * reads return plain structs, and a value or right with no row behind it is absent or denied.
 */
#include "foundation/ValoresPadrao.h"

#include "foundation/BiblioBanco.h"

namespace orv {

QVector<TValorPadrao> LeValoresPadrao(const QString& Modulo, QSqlDatabase db) {
    QVector<TValorPadrao> r;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select CAMPO, VALOR From VALORESPADRAO Where MODULO = ? Order By CAMPO"),
                             {Modulo}, db);
    while (q.next()) r.push_back({q.value(0).toString(), q.value(1).toString()});
    return r;
}

void GravaValoresPadrao(const QString& Modulo, const QVector<TValorPadrao>& Valores, QSqlDatabase db) {
    TTransacao t(db);
    // Deleting first also removes fields no longer given; until Confirma an exception undoes both
    // steps together, so the old rows survive.
    ExecutaSQL(QStringLiteral("Delete From VALORESPADRAO Where MODULO = ?"), {Modulo}, db);
    QSqlQuery q = Prepara(QStringLiteral("Insert Into VALORESPADRAO (MODULO, CAMPO, VALOR) Values (?, ?, ?)"), db);
    for (const TValorPadrao& v : Valores) {
        q.bindValue(0, Modulo);
        q.bindValue(1, v.Campo);
        q.bindValue(2, v.Valor);
        Executa(q);
    }
    t.Confirma();
}

TDireitosModulo LeDireitosModulo(const QString& Usuario, int CodModulo, QSqlDatabase db) {
    TDireitosModulo d;
    QSqlQuery q = ExecutaSQL(
        QStringLiteral("Select INCLUSAO, EXCLUSAO, ALTERACAO, PESQUISA, LISTAGEM, PE1, PE2, PE3, PE4, PE5, PE6, PE7, "
                       "PE8, PE9, PE10, PE11, PE12 From ACESSO Where USUARIO = ? And CODMODULO = ?"),
        {Usuario, CodModulo}, db);
    if (!q.next()) return d;
    auto s = [&](int i) { return q.value(i).toString() == QLatin1String("S"); };
    d.Inclusao = s(0);
    d.Exclusao = s(1);
    d.Alteracao = s(2);
    d.Pesquisa = s(3);
    d.Listagem = s(4);
    // Columns 5 to 16 are PE1 to PE12, so the Select's order must hold: PE3 is column 7 and goes
    // to Extras[2].
    for (int i = 0; i < 12; ++i) d.Extras[i] = s(5 + i);
    return d;
}

}  // namespace orv
