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
        it->setData(Qt::UserRole, l.Inteiro(0));
    }
}

QList<int> CodigosMarcados(const QListWidget* lista) {
    QList<int> r;
    for (int i = 0; i < lista->count(); ++i) {
        const QListWidgetItem* it = lista->item(i);
        // The code kept beside the caption: one of six digits or more is never cut to five.
        if (it->checkState() == Qt::Checked) r << it->data(Qt::UserRole).toInt();
    }
    return r;
}

void MarcaTodos(QListWidget* lista, bool marca) {
    for (int i = 0; i < lista->count(); ++i) lista->item(i)->setCheckState(marca ? Qt::Checked : Qt::Unchecked);
}

}  // namespace orv::relatorios
