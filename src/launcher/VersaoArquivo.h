#pragma once
// Version number of a program file, read from the stamp the build embeds in both programs
// ("@@ORVALIS-VERSAO@@<n>@@"), by scanning the file's bytes: the launcher never runs a program
// to learn its version.
#include <QString>

namespace orv {

// The number as decimal text; empty when the file is missing, unreadable or carries no stamp.
QString LeVersaoArquivo(const QString& arquivo);

}  // namespace orv
