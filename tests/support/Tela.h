#pragma once
// Screenshots of windows under test, for a person to look at, and only when asked: with
// ORVALIS_TELAS naming a folder, `nome` (a path relative to it) is saved there, subfolders made on
// the way; without it nothing is written. Two runs, or two shards of one, never share a fixed
// folder, and no test depends on a picture: what a test checks it asserts.
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace orvteste {

inline QString PastaTelas() { return qEnvironmentVariable("ORVALIS_TELAS"); }

// True when nothing was asked or the picture was saved.
inline bool SalvaTela(QWidget* janela, QString nome) {
    const QString pasta = PastaTelas();
    if (pasta.isEmpty()) return true;
    // Older names were absolute paths under the system's temporary folder: keep their last parts.
    const QString tmp = QDir::tempPath() + QLatin1Char('/');
    if (nome.startsWith(tmp)) nome = nome.mid(tmp.size());
    else if (QFileInfo(nome).isAbsolute()) nome = QFileInfo(nome).fileName();
    const QString arquivo = QDir(pasta).filePath(nome);
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    return janela->grab().save(arquivo);
}

}  // namespace orvteste
