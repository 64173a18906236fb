/*
 * Writes audit rows and reads them back. GravaAuditoria stamps each row with this machine's date,
 * time and host name, and ConsultaAuditoria builds its query from only those filter fields that
 * are filled, passing their values as parameters and not as SQL text.
 */
#include "foundation/Auditoria.h"

#include "foundation/BiblioBanco.h"

#include <QSqlQuery>
#include <QSysInfo>
#include <QTime>

namespace orv {

void GravaAuditoria(const QString& Usuario, const QString& Modulo, const QString& Relato, QSqlDatabase db) {
    // Keeps hours and minutes only: 14:37:52 is stored as "14:37".
    const QString hora = QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).left(5);
    ExecutaSQL(QStringLiteral("Insert into Auditoria (Data, Hora, Usuario, Modulo, Relato, Terminal) "
                              "Values (:pData, :pHora, :pUsuario, :pModulo, :pRelato, :pTerminal)"),
               {QDate::currentDate(), hora, Usuario, Modulo, Relato, QSysInfo::machineHostName().left(200)}, db);
}

const QStringList& ModulosAuditoria() {
    // Built on the first call and shared afterwards, which is why a reference can be returned.
    static const QStringList m = {
        QStringLiteral("ADM CONTAS RECEBER"),      QStringLiteral("AGRUPAMENTO CONTAS A RECEBER"),
        QStringLiteral("AGRUPAMENTO CONTAS A PAGAR"), QStringLiteral("ALTERACAO DE NF FECHADA"),
        QStringLiteral("ANALISE DE PRECO"),        QStringLiteral("CAIXA"),
        QStringLiteral("CHEQUES"),                 QStringLiteral("CONTAS A PAGAR"),
        QStringLiteral("CONTAS A RECEBER"),        QStringLiteral("CARTOES"),
        QStringLiteral("EXPORTACAO DE PV"),        QStringLiteral("GARANTIAS"),
        QStringLiteral("IMPORTACAO DE DADOS"),     QStringLiteral("MOVIMENTACAO FINANCEIRA"),
        QStringLiteral("ORCAMENTOS"),              QStringLiteral("ORDEM DE COMPRA"),
        QStringLiteral("PEDIDOS"),                 QStringLiteral("SQL ANALYZER"),
        QStringLiteral("UTILITARIOS"),
    };
    return m;
}

QList<TLinhaAuditoria> ConsultaAuditoria(const TFiltroAuditoria& f, QSqlDatabase db) {
    // The always-true condition lets each optional one below start with "and", whichever comes
    // first. Each value is appended together with its placeholder, so both stay in the same order.
    QString sql = QStringLiteral("Select Data, Hora, Usuario, Modulo, Relato, Terminal from Auditoria\nWhere 1 = 1\n");
    QVariantList valores;
    if (f.DataIni.isValid()) {
        sql += QStringLiteral("and Data >= :pDataIni\n");
        valores << f.DataIni;
    }
    if (f.DataFin.isValid()) {
        sql += QStringLiteral("and Data <= :pDataFin\n");
        valores << f.DataFin;
    }
    if (!f.Usuario.trimmed().isEmpty()) {
        sql += QStringLiteral("and Usuario = :pUsuario\n");
        valores << f.Usuario.trimmed();
    }
    if (!f.Modulo.isEmpty()) {
        sql += QStringLiteral("and Modulo = :pModulo\n");
        valores << f.Modulo;
    }
    int n = 0;
    // Every non-blank word adds its own condition, so a row must contain them all. The counter
    // moves only for words used: "nota", "", "pago" gives :pPalavra1 with "%nota%" and :pPalavra2
    // with "%pago%".
    for (const QString& p : f.Palavras) {
        if (p.trimmed().isEmpty()) continue;
        sql += QStringLiteral("and Relato like :pPalavra%1\n").arg(++n);
        valores << QStringLiteral("%") + p + QStringLiteral("%");
    }
    sql += QStringLiteral("Order By Data Desc, Modulo");
    QSqlQuery q = ExecutaSQL(sql, valores, db);
    QList<TLinhaAuditoria> linhas;
    while (q.next()) {
        TLinhaAuditoria l;
        l.Data = q.value(0).toDate();
        l.Hora = q.value(1).toString();
        l.Usuario = q.value(2).toString();
        l.Modulo = q.value(3).toString();
        const QVariant r = q.value(4);
        // The driver may deliver this column as raw bytes, which are then decoded as UTF-8;
        // otherwise the variant's own text is taken.
        l.Relato = r.typeId() == QMetaType::QByteArray ? QString::fromUtf8(r.toByteArray()) : r.toString();
        l.Terminal = q.value(5).toString();
        linhas << l;
    }
    return linhas;
}

}  // namespace orv
