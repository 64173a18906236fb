/*
 * Sums a supplier's purchase invoices into twelve monthly totals, and prints the supplier's data
 * at fixed rows and columns. DesempenhoFornecedor builds the month rows first and asks
 * NotasCompraDisponiveis before it reads NF, so a database without that table gives zeros instead
 * of an SQL error. The print takes its values ready from the caller and reads no database.
 */
#include "partners/FichaFornecedor.h"

#include "foundation/BiblioTexto.h"
#include "foundation/LeituraSQL.h"

namespace orv {

bool NotasCompraDisponiveis(QSqlDatabase db) {
    TLeituraSQL l(QStringLiteral("Select Trim(RDB$FIELD_NAME) From RDB$RELATION_FIELDS Where RDB$RELATION_NAME = ?"), QVariantList{QStringLiteral("NF")}, db);
    QStringList c;
    while (l.Proxima()) c << l.Texto(0).trimmed().toUpper();
    // These are the columns DesempenhoFornecedor reads. Without a table NF the list is empty, so
    // the first name already gives false.
    for (const char* n : {"CODFOR", "STATUS", "DTENTRADA", "TOTALNOTA"})
        if (!c.contains(QLatin1String(n))) return false;
    return true;
}

QList<TMesDesempenho> DesempenhoFornecedor(int codFor, const QDate& hoje, QSqlDatabase db) {
    QList<TMesDesempenho> meses;
    QList<QDate> inicio;
    // Starting from day 1 keeps the steps on whole months: for 15 March 2024 the rows run from
    // February 2024 back to March 2023, and the query covers 2023-03-01 to 2024-02-29.
    const QDate atual(hoje.year(), hoje.month(), 1);
    for (int i = 1; i <= 12; ++i) {
        const QDate d = atual.addMonths(-i);
        inicio << d;
        meses << TMesDesempenho{NomeMes(d.month(), 1) + QLatin1Char('/') + QString::number(d.year()), QString::number(d.year()), 0};
    }
    if (!NotasCompraDisponiveis(db)) return meses;
    // One read over the year, spread over the months by entry date.
    TLeituraSQL l(QStringLiteral("Select DtEntrada, Sum(TotalNota) From NF Where CodFor = ? And Status In ('S', 'E') "
                                 "And DtEntrada Between ? And ? Group By DtEntrada"),
                  {codFor, inicio.last(), atual.addDays(-1)}, db);
    while (l.Proxima()) {
        const QDate d = l.Data(0);
        // inicio and meses share their index. The end of a month is exclusive, so a date counts in
        // one row.
        for (int i = 0; i < 12; ++i)
            if (d >= inicio[i] && d < inicio[i].addMonths(1)) meses[i].Valor += l.Real(1);
    }
    return meses;
}

void ImprimeFichaFornecedor(TImpressoraTexto& rdp, const TDadosCadastraisFornecedor& d) {
    const QString titulo = QStringLiteral("DADOS CADASTRAIS DE FORNECEDOR");
    // Centred on 96 columns: the title has 30 characters, so it starts at (96 - 30) / 2 = 33.
    rdp.Imprime(3, (96 - int(titulo.size())) / 2, titulo);
    rdp.Imprime(5, 5, QStringLiteral("Cód.Fornecedor   : ") + d.Codigo);
    rdp.Imprime(6, 5, QStringLiteral("Nome fornecedor  : ") + d.Nome);
    rdp.Imprime(7, 5, QStringLiteral("Nome de fantasia : ") + d.NomeFantasia);
    rdp.Imprime(8, 5, QStringLiteral("Endereço         : ") + d.Endereco + QStringLiteral(", ") + d.Numero);
    rdp.Imprime(9, 5, QStringLiteral("Bairro           : ") + d.Bairro);
    rdp.Imprime(9, 60, QStringLiteral("Cep : ") + d.Cep);
    rdp.Imprime(10, 5, QStringLiteral("Cidade           : ") + d.Cidade + QLatin1Char('/') + d.UF);
    rdp.Imprime(11, 5, QStringLiteral("Telefone         : ") + d.Telefone);
    rdp.Imprime(11, 50, QStringLiteral("Fax : ") + d.Fax);
    rdp.Imprime(12, 5, QStringLiteral("CNPJ             : "));
    if (!d.CNPJ.isEmpty()) rdp.Imprime(12, 24, d.CNPJ);
    rdp.Imprime(13, 5, QStringLiteral("Insc. Estadual   : ") + d.IE);
}

}  // namespace orv
