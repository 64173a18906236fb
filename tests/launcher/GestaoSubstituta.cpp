// Stands in for the management application in the launcher's tests: records the arguments it was
// started with in "OrvalisGestao.argumentos" beside itself and ends. It carries the build's
// version stamp like the real program.
#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QSaveFile f(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("OrvalisGestao.argumentos")));
    if (!f.open(QIODevice::WriteOnly)) return 1;
    for (const QString& a : app.arguments().mid(1)) f.write(a.toUtf8() + '\n');
    return f.commit() ? 0 : 1;
}
