#include "reports/windows/ListaMarcavel.h"

#include "foundation/BiblioTexto.h"
#include "foundation/LeituraSQL.h"

namespace orv::relatorios {

void PreencheListaMarcavel(QListWidget* lista, const QString& sql) {
    lista->clear();
    TLeituraSQL l(sql);
    while (l.Proxima()) {
        auto* it = new QListWidgetItem(EspacosEsquerda(QString::number(l.Inteiro(0)), 5) + QStringLiteral(" - ") + l.Texto(1), lista);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
}

QList<int> CodigosMarcados(const QListWidget* lista) {
    QList<int> r;
    for (int i = 0; i < lista->count(); ++i) {
        const QListWidgetItem* it = lista->item(i);
        if (it->checkState() == Qt::Checked) r << it->text().left(5).remove(QLatin1Char(' ')).toInt();
    }
    return r;
}

void MarcaTodos(QListWidget* lista, bool marca) {
    for (int i = 0; i < lista->count(); ++i) lista->item(i)->setCheckState(marca ? Qt::Checked : Qt::Unchecked);
}

}  // namespace orv::relatorios
