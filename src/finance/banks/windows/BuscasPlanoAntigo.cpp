/*
 * Prepares a name look-up for one level of the chart and narrows it by the parent codes on the
 * window. Table, columns and titles are fixed at setup, while the two handlers read the parent
 * edits afresh at each search. OnStart can cancel the search; OnSendQuery adds the parents'
 * conditions to the SQL and binds their values.
 */
#include "finance/banks/windows/BuscasPlanoAntigo.h"

#include "foundation/Dialogos.h"

#include <QLineEdit>
#include <climits>

namespace orv::bancos {

std::optional<int> CodigoEdit(const QLineEdit* e) {
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    // The flag decides, not the value: "0" gives 0, while "" and "12a" give none.
    return ok ? std::optional<int>(v) : std::nullopt;
}

void ConfiguraBuscaPC(TDBZLookUpEdit* d, TNivelPC nivel, QLineEdit* codigo, const QString& titulo,
                      const QVector<TPaiBusca>& pais) {
    static const QStringList tabelas{QStringLiteral("UNIDADECUSTO"), QStringLiteral("PCGRUPO"), QStringLiteral("PCSUBGRUPO"),
                                     QStringLiteral("PCCONTA")};
    static const QStringList descricoes{QStringLiteral("DESUC"), QStringLiteral("DESGRU"), QStringLiteral("DESSUBGRU"),
                                        QStringLiteral("DESCONTA")};
    static const QStringList chaves{QStringLiteral("CODUC"), QStringLiteral("CODGRU"), QStringLiteral("CODSUBGRU"),
                                    QStringLiteral("CODCONTA")};
    // Indexes all three lists, so their order must follow the enum's.
    const int n = int(nivel);
    d->setTableName(tabelas[n]);
    d->setLookUpField(descricoes[n]);
    QStringList campos{chaves[n], descricoes[n]};
    QStringList titulos{QStringLiteral("Código"), QStringLiteral("Descrição")};
    if (nivel == TNivelPC::Conta) campos << QStringLiteral("NATUREZA"), titulos << QStringLiteral("Natureza");
    // A subgroup chosen without its group brings the group along.
    if (nivel == TNivelPC::SubGrupo) campos << QStringLiteral("CODGRU"), titulos << QStringLiteral("Grupo");
    d->setListFields(campos);
    d->setReturnField(chaves[n]);
    d->setSortField(descricoes[n]);
    d->setEditName(codigo->objectName());
    d->setLookUpWindowCaption(titulo);
    d->setColTitles(titulos);
    d->setMessageNotFound(QStringLiteral("Registro não encontrado!"));
    d->OnStart = [pais](TDBZLookUpEdit*, const QString&, bool& executa) {
        for (const TPaiBusca& p : pais)
            if (!p.Mensagem.isEmpty() && p.Codigo->text().trimmed().isEmpty()) {
                MostraAviso(p.Mensagem);
                p.Codigo->setFocus();
                executa = false;
                return;
            }
    };
    d->OnSendQuery = [d, pais](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString&) {
        QString extra;
        // Drops the last search's values, so a parent emptied since leaves no binding behind.
        d->Params.clear();
        for (int i = 0; i < pais.size(); ++i) {
            const auto c = CodigoEdit(pais[i].Codigo);
            // A code not typed (or not a number) narrows nothing; a required one was checked before.
            const int valor = c.value_or(INT_MIN);
            // A required parent holding "12a" passes OnStart, which tests only for empty text; its
            // condition then stays, bound to INT_MIN, instead of widening the search.
            if (!c && pais[i].Mensagem.isEmpty()) continue;
            // Position picks the column: unit 3 and group 7 give " And CODUC = :pCODUC And CODGRU
            // = :pCODGRU".
            const QString p = QStringLiteral("p") + chaves[i];
            extra += QStringLiteral(" And ") + chaves[i] + QStringLiteral(" = :") + p;
            d->Params[p] = valor;
        }
        for (QString& x : linhas)
            if (x.contains(QLatin1String(":StrParam"))) {
                x += extra;
                return;
            }
    };
}

}  // namespace orv::bancos
