/*
 * Fills check lists from a query and reads back the codes of the marked items. LigaListaFiltro
 * ties a list to its buttons and its inactive box; refilling rebuilds the items, so earlier marks
 * are lost.
 */
#include "reports/windows/ListaMarcavel.h"

#include "foundation/BiblioTexto.h"
#include "foundation/LeituraSQL.h"

namespace orv::relatorios {

void PreencheListaMarcavel(QListWidget* lista, const QString& sql) {
    lista->clear();
    TLeituraSQL l(sql);
    while (l.Proxima()) {
        // Passing the list to the constructor appends the item and gives the list ownership, so
        // the next clear() deletes it.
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

void LigaListaFiltro(QObject* dono, const TListaFiltro& l) {
    // Sellers are active by a flag, payment forms and conditions inactive by one.
    const QString ativos = l.Sql.contains(QLatin1String("Vendedores")) ? QStringLiteral(" Where Ativo = 'S'")
                                                                      : QStringLiteral(" Where Inativa = 'N'");
    // Captures l by value, since the caller's struct may be gone when the box is clicked. With the
    // box clear, the sellers' query reads "From Vendedores Where Ativo = 'S' Order by NomeVen";
    // ticked, "%1" becomes nothing.
    auto preenche = [l, ativos] { PreencheListaMarcavel(l.Lista, l.Sql.arg(l.Inativos->isChecked() ? QString() : ativos)); };
    QObject::connect(l.Inativos, &QCheckBox::clicked, dono, preenche);
    QObject::connect(l.Todos, &QAbstractButton::clicked, dono, [lista = l.Lista] { MarcaTodos(lista, true); });
    QObject::connect(l.Nenhum, &QAbstractButton::clicked, dono, [lista = l.Lista] { MarcaTodos(lista, false); });
    preenche();
}

}  // namespace orv::relatorios
