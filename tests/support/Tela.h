#pragma once
// Screenshots of windows under test, for a person to look at. The folder is made on the way: a
// fresh machine has none of them, and the test that happens to run first must not depend on another.
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace orvteste {

inline bool SalvaTela(QWidget* janela, const QString& arquivo) {
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    return janela->grab().save(arquivo);
}

}  // namespace orvteste
