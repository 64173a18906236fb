#pragma once
// Picks a file in Qt's own file dialog as a user typing its path would. QFileDialog::selectFile leaves
// the name field alone once that field has the focus, which depends on how fast the dialog was
// activated: on a loaded machine the dialog then accepted nothing.
#include <QFileDialog>
#include <QLineEdit>

namespace orvteste {

inline void EscolheArquivo(QFileDialog* d, const QString& caminho) {
    if (auto* nome = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        nome->setText(caminho);
    else
        d->selectFile(caminho);
}

}  // namespace orvteste
