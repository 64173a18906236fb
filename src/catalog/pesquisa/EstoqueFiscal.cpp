/*
 * Records fiscal stock movements in ProdutosMov2 and reads them back as a balance or a list. The
 * insert hands over product, type, quantity and history, while the reads use CodMov, Data, QtdAnt
 * and QtdAtual, which it leaves to the database. No balance is therefore added up here: the
 * current one is the QtdAtual of the newest row.
 */
#include "catalog/pesquisa/EstoqueFiscal.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Formatacao.h"
#include "foundation/Configuracao.h"

namespace orv {

void GravaMovEstoqueFiscal(int Tipo, int CodPro, const QString& Historico, double Qtd, QSqlDatabase db) {
    QSqlQuery q = Prepara(QStringLiteral("Insert Into ProdutosMov2 (CodPro, Tipo, QtdMov, Historico) "
                                         "Values (:pCodPro, :pTipo, :pQtdMov, cast(:pHistorico as varchar(255)))"),
                          db);
    q.bindValue(QStringLiteral(":pCodPro"), CodPro);
    q.bindValue(QStringLiteral(":pTipo"), Tipo);
    q.bindValue(QStringLiteral(":pQtdMov"), Qtd);
    // The driver cuts a text to the width the server describes for its parameter: the cast makes
    // that width ours, so a history longer than the column is refused by the database, not cut.
    q.bindValue(QStringLiteral(":pHistorico"), Historico);
    Executa(q);
}

double SaldoEstoqueFiscal(int CodPro, QSqlDatabase db) {
    bool habilitado = false;
    // Loaded settings spare a query; without them Config is read through db, and a value other
    // than S counts as switched off.
    if (cdsConfig().Carregado())
        habilitado = cdsConfig().Flag(QStringLiteral("HABESTOQUEF"));
    else
        habilitado = ValorSQL(QStringLiteral("Select HabEstoqueF From Config"), {}, db).toString() == QLatin1String("S");
    return SaldoEstoqueFiscal(CodPro, habilitado, db);
}

double SaldoEstoqueFiscal(int CodPro, bool habilitado, QSqlDatabase db) {
    if (!habilitado) return kSaldoFiscalDesligado;
    // The highest CodMov marks the latest movement, so after balances 10, 7 and 12 the answer is
    // 12. CodPro is bound twice because the ? markers are positional.
    const QVariant v = ValorSQL(QStringLiteral("Select QtdAtual From ProdutosMov2 Where CodPro = ? And CodMov = "
                                               "(Select Max(CodMov) From ProdutosMov2 Where CodPro = ?)"),
                                {CodPro, CodPro}, db);
    return v.isValid() ? Arredonda(v.toDouble(), 4) : 0.0;
}

std::vector<TMovEstoqueFiscal> HistoricoEstoqueFiscal(int CodPro, const QDate& desde, QSqlDatabase db) {
    std::vector<TMovEstoqueFiscal> r;
    // The date is bound as midnight, so movements at any hour of that first day are included.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodMov, Data, QtdAnt, QtdMov, QtdAtual, Historico\n"
                                            "From ProdutosMov2\nWhere CodPro = ?\nAnd Data >= ?\nOrder By CodMov Desc"),
                             {CodPro, QDateTime(desde, QTime(0, 0))}, db);
    while (q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toDateTime(), q.value(2).toDouble(), q.value(3).toDouble(),
                     q.value(4).toDouble(), q.value(5).toString()});
    return r;
}

}  // namespace orv
